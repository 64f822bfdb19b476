// The last steps of a run: erasing the mail log on request, and the summary.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/console.h"
#include "platform/file_system.h"

namespace qv {

// Erases the mail log at logPath; a failure ends the run with IoError and
// leaves the log in place.
void purgeMailLog(Console& console, const platform::FileSystem& fs, std::string_view logPath);

// Prints "Done:  Processed <n> bases." and ends the run with Done.
[[noreturn]] void printRunSummary(Console& console, std::size_t baseCount);

}  // namespace qv
