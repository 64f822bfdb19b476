// How a run ends, as its caller (a batch file, cron) sees it.
#pragma once

namespace qv {

enum class ExitCode : int {
  Done = 0,
  HelpShown = 1,
  StatusNotFound = 2,
  LogNotFound = 3,
  SkipFileNotFound = 4,
  BoardsNotFound = 5,
  IoError = 6,
  Aborted = 7,
  ConfigNotFound = 8,
};

// Thrown by a stage to end the run; main turns it into the exit code. Files
// a stage holds close as the stack unwinds.
struct RunExit {
  ExitCode code;
};

[[noreturn]] inline void endRun(ExitCode code) { throw RunExit{code}; }

}  // namespace qv
