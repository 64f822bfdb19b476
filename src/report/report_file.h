// Where the report goes: the report file is appended to, or created, and
// every write to it is checked.
#pragma once

#include <string_view>

#include "core/console.h"
#include "platform/file_system.h"
#include "platform/host_file.h"
#include "text/short_text.h"

namespace qv {

// The report file while the run writes it.
struct ReportFile {
  platform::HostFile file;
  Text255 path;  // as messages show it: a bare name completed by the current directory
};

// The report's path as messages show it: a name without a directory is
// completed by the current directory.
Text255 reportShownPath(const platform::FileSystem& fs, std::string_view reportPath);

// Announces the report and opens the file at reportPath for writing at its
// end (cutting a trailing end-of-text mark first) or creates it. The file is
// held for this run alone until it is closed, so runs started together
// append whole reports one after the other.
ReportFile openReportFile(Console& console, const platform::FileSystem& fs, std::string_view reportPath);

// After a write: on failure closes the file and ends the run with IoError.
void checkReportWrite(Console& console, ReportFile& report, bool ok);

// Closes the report file; a failure ends the run with IoError.
void closeReportFile(Console& console, ReportFile& report);

}  // namespace qv
