// Runs stages in process against a real temporary directory that is drive C:.
//
//   StageHarness h;   // C: is h.dir, and the current directory is its root
//   h.dir.write("STATUS.DAT", ...);
//   EXPECT_EQ(h.run([&] { loadStatusRecord(h.console, h.fs(), "C:\\STATUS.DAT"); }), std::nullopt);
//   EXPECT_EQ(h.output(), "Reading C:\\STATUS.DAT . . .\r\n");
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "core/console.h"
#include "core/exit_code.h"
#include "core/outcome.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace qv::test {

// A stage's value when it went through; its planned end thrown as the RunExit
// the harness reports, so a test reads a stage that returns an Outcome as
// one that ends the run: h.run([&] { files = take(locateInputFiles(...)); }).
template <class T>
T take(Outcome<T> outcome) {
  if (outcome.ended()) throw RunExit{outcome.code()};
  return std::move(*outcome);
}
inline void take(Outcome<void> outcome) {
  if (outcome.ended()) throw RunExit{outcome.code()};
}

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

  const platform::FileSystem& fs() const { return *fs_; }

  TempDir dir;

 private:
  std::ostringstream out_;
  std::unique_ptr<platform::FileSystem> fs_;

 public:
  Console console{out_};  // what the stages print, as output() gives it
};

}  // namespace qv::test
