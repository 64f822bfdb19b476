#include "report/log_purge.h"

#include <string>

#include "app/messages.h"

namespace qv {

void purgeMailLog(RunContext& ctx) {
  if (!ctx.settings.purgeLog) return;
  std::string logPath = ctx.settings.logDir.str() + ctx.settings.logName.str();
  bool erased = ctx.fs.erase(logPath);
  if (erased) {
    ctx.console.line("Erasing " + logPath);
    ctx.console.line();
  }
  requireIo(ctx.console, erased, "erasing", logPath);
}

void printRunSummary(RunContext& ctx) {
  ctx.console.line("Done:  Processed " + std::to_string(ctx.bases.entries.size()) + " bases.");
  ctx.console.line();
  endRun(ExitCode::Done);
}

}  // namespace qv
