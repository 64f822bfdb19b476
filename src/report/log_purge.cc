#include "report/log_purge.h"

#include <string>

#include "core/messages.h"

namespace qv {

void purgeMailLog(Console& console, const platform::FileSystem& fs, std::string_view logPath, LogHold& hold) {
  // Exactly what the run read goes; what it did not read (past the TO date
  // or a Ctrl-Z, or added while it ran) stays for the next run.
  const std::int64_t kept = fs.dropFront(logPath, hold.file, hold.unreadFrom);
  if (kept == 0) {
    console.line(std::string("Erasing ").append(logPath));
    console.line();
  } else if (kept > 0) {
    console.line("Keeping " + std::to_string(kept) + " unread bytes in " + std::string(logPath));
    console.line();
  }
  hold.file.close();
  hold.lock.close();
  requireIo(console, kept >= 0, "erasing", logPath);
}

void printRunSummary(Console& console, std::size_t baseCount) {
  console.line("Done:  Processed " + std::to_string(baseCount) + " bases.");
  console.line();
}

}  // namespace qv
