#include "report/log_purge.h"

#include <string>

#include "app/messages.h"

namespace qv {

void purgeMailLog(RunContext& ctx) {
  if (!ctx.settings.purgeLog) return;
  std::string logPath = ctx.settings.logDir.str() + ctx.settings.logName.str();
  LogHold& hold = ctx.logHold;
  // Exactly what the run read goes; what it did not read (past the TO date
  // or a Ctrl-Z, or added while it ran) stays for the next run.
  const std::int64_t kept = ctx.fs.dropFront(logPath, hold.file, hold.unreadFrom);
  if (kept == 0) {
    ctx.console.line("Erasing " + logPath);
    ctx.console.line();
  } else if (kept > 0) {
    ctx.console.line("Keeping " + std::to_string(kept) + " unread bytes in " + logPath);
    ctx.console.line();
  }
  hold.file.close();
  hold.lock.close();
  requireIo(ctx.console, kept >= 0, "erasing", logPath);
}

void printRunSummary(RunContext& ctx) {
  ctx.console.line("Done:  Processed " + std::to_string(ctx.bases.entries.size()) + " bases.");
  ctx.console.line();
  endRun(ExitCode::Done);
}

}  // namespace qv
