// Runs stages in process against a real temporary directory that is drive C:.
//
//   StageHarness h;   // C: is h.dir, and the current directory is its root
//   h.dir.write("STATUS.DAT", ...);
//   EXPECT_EQ(h.run([&] { loadStatusRecord(h.ctx); }), std::nullopt);
//   EXPECT_EQ(h.output(), "Reading C:\\STATUS.DAT . . .\r\n");
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/console.h"
#include "app/exit_code.h"
#include "app/run_context.h"
#include "platform/posix_file_system.h"
#include "support/temp_dir.h"

namespace qv::test {

class StageHarness {
 public:
  // cwd: the current directory below C:\ (host form, e.g. "BBS/DATA"); hostPath: the host's PATH.
  explicit StageHarness(const std::string& cwd = "", const std::string& hostPath = "");

  // Runs the stage; the exit code when it ended the run, nullopt when it returned.
  std::optional<ExitCode> run(const std::function<void()>& stage);

  std::string output() const { return out_.str(); }
  void clearOutput() { out_.str(""); }
  // A new file system view, e.g. after changing the current directory or PATH.
  void reopen(const std::string& cwd, const std::string& hostPath = "");

  TempDir dir;

 private:
  std::ostringstream out_;
  Console console_{out_};
  std::unique_ptr<platform::PosixFileSystem> fs_;

 public:
  RunContext ctx{console_, *fs_};  // declared after the file system it refers to
};

}  // namespace qv::test
