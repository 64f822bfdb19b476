// Runs the built quorvex as a separate process, the way a sysop's batch job
// or cron does, and captures everything it prints.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qv::test {

struct ProgramRun {
  int exitCode = -1;   // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, if any
  std::string output;  // standard output
  std::string errors;  // standard error (the program never writes there)
  long processId = 0;  // the process's number, which is free again once it has ended
};

struct ProgramOptions {
  std::string cwd;               // host working directory
  std::vector<std::string> env;  // NAME=VALUE, added to a minimal environment
  // Without root's privileges: a suite run as root drops to nobody:nogroup
  // (setpriv); any other user has none to drop and runs the program as itself.
  bool unprivileged = false;
  // Called with the standard output so far whenever more of it arrives,
  // while the program runs: a test can act at a chosen point of the run.
  std::function<void(const std::string& output)> onOutput;
  // The standard output the program gets: captured, closed, or a pipe whose
  // reader has gone.
  enum class Output { Captured, Closed, Broken } output = Output::Captured;
  bool removeCwd = false;  // the working directory is removed once the program is in it
  long fileSizeLimit = 0;  // RLIMIT_FSIZE in bytes, 0 for none
  long stackLimit = 0;     // RLIMIT_STACK in bytes, 0 for none
  long dataLimit = 0;      // RLIMIT_DATA in bytes, 0 for none
};

// Whether the suite runs as root, so that an unprivileged run is another user.
bool suiteRunsAsRoot();

// The path of the program under test: $QUORVEX_BIN, else build/quorvex.
std::string programPath();

ProgramRun runProgram(const std::vector<std::string>& args, const ProgramOptions& options);

// Runs another program the same way: argv[0] is its absolute path.
ProgramRun runCommand(std::vector<std::string> argv, const ProgramOptions& options);

}  // namespace qv::test
