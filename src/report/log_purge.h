// The last steps of a run: purging the mail log on request, and the summary.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/console.h"
#include "log/log_hold.h"
#include "platform/file_system.h"

namespace qv {

// Drops from the mail log at logPath what the scan read (hold): the log is
// erased when nothing else is in it, else replaced by its unread rest, and
// the hold is let go. A log that is not the one read, or cannot be changed,
// ends the run with IoError and stays as it is.
void purgeMailLog(Console& console, const platform::FileSystem& fs, std::string_view logPath, LogHold& hold);

// Prints "Done:  Processed <n> bases.", the last line of a run that is Done.
void printRunSummary(Console& console, std::size_t baseCount);

}  // namespace qv
