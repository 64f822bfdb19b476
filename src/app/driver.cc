#include "app/driver.h"

#include <memory>

#include "app/messages.h"
#include "platform/posix_file_system.h"

namespace qv {

void runStages(RunContext& /*ctx*/, std::span<const std::string> /*params*/) {
  endRun(ExitCode::Done);
}

ExitCode runQuorvex(std::span<const std::string> params, std::ostream& out) {
  Console console(out);
  printBanner(console);
  try {
    std::string error;
    std::unique_ptr<platform::FileSystem> fs = platform::openHostFileSystem(error);
    if (!fs) {
      console.line(error);
      console.line();
      endRun(ExitCode::Aborted);
    }
    RunContext ctx(console, *fs);
    runStages(ctx, params);
  } catch (const RunExit& exit) {
    return exit.code;
  }
}

}  // namespace qv
