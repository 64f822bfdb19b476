#include "report/log_purge.h"

#include <string>

#include "core/messages.h"

namespace qv {

void purgeMailLog(Console& console, const platform::FileSystem& fs, std::string_view logPath) {
  bool erased = fs.erase(logPath);
  if (erased) {
    console.line(std::string("Erasing ").append(logPath));
    console.line();
  }
  requireIo(console, erased, "erasing", logPath);
}

void printRunSummary(Console& console, std::size_t baseCount) {
  console.line("Done:  Processed " + std::to_string(baseCount) + " bases.");
  console.line();
  endRun(ExitCode::Done);
}

}  // namespace qv
