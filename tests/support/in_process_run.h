// A run of the program's stages inside the test's own process, on an
// E2eBoard's drive C: in C:\BBS, with a file system whose lock waits are
// the test's to choose: a test of what happens once a wait runs out need
// not sit through the real one. What the run prints comes without the
// banner (the driver prints it before the stages). Only the end-to-end
// suite, which links the driver, uses it.
//
//   const StagesRun run = runStagesOn(board, {"/P"}, std::chrono::milliseconds(200));
//   EXPECT_EQ(run.exitCode, ExitCode::IoError);
#pragma once

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "core/console.h"
#include "core/exit_code.h"
#include "support/e2e_board.h"
#ifndef _WIN32
#include "platform/posix_file_system.h"
#endif

namespace qv::test {

// A lock wait a test can sit through, long against what the stages take
// before they wait.
inline constexpr std::chrono::milliseconds kShortWait{200};

struct StagesRun {
  ExitCode exitCode = ExitCode::Done;
  std::string output;
};

// The stages in-process need the POSIX file system: under wine the Windows
// build's suite runs the program itself.
#ifndef _WIN32
namespace detail {

// Keeps what the run prints and calls act once, from the run's own thread,
// as soon as the text printed so far holds trigger.
class HookedOutput final : public std::stringbuf {
 public:
  HookedOutput(std::string trigger, std::function<void()> act) : trigger_(std::move(trigger)), act_(std::move(act)) {}

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    const std::streamsize put = std::stringbuf::xsputn(text, count);
    look();
    return put;
  }
  int_type overflow(int_type c) override {
    const int_type put = std::stringbuf::overflow(c);
    look();
    return put;
  }

 private:
  void look() {
    if (!act_ || acted_ || str().find(trigger_) == std::string::npos) return;
    acted_ = true;
    act_();
  }

  std::string trigger_;
  std::function<void()> act_;
  bool acted_ = false;
};

}  // namespace detail

// Runs the stages with args (the parameters after the program's name); act,
// when given, runs once the output holds trigger.
inline StagesRun runStagesOn(const E2eBoard& board, const std::vector<std::string>& args,
                             std::chrono::milliseconds lockWait, std::string_view trigger = {},
                             const std::function<void()>& act = {}) {
  platform::DriveMap drives;
  drives.roots['C' - 'A'] = board.dir.path();
  const platform::PosixFileSystem fs(drives, board.dir.at("BBS"), "", lockWait);
  detail::HookedOutput buffer{std::string(trigger), act};
  std::ostream out(&buffer);
  Console console(out);
  StagesRun run;
  try {
    run.exitCode = runStages(console, fs, readCommandLine(args), platform::localNow());
  } catch (const RunExit& exit) {
    run.exitCode = exit.code;  // a failure deep inside a stage
  }
  out.flush();
  run.output = buffer.str();
  return run;
}

#endif  // _WIN32

}  // namespace qv::test
