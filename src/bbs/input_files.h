// Making sure the run can find STATUS.DAT, the mail log and the skip file
// before anything is read.
#pragma once

#include <string_view>

#include "core/console.h"
#include "core/outcome.h"
#include "platform/file_system.h"
#include "text/short_text.h"

namespace qv {

// The names the sysop gave (or the defaults): each may be empty but the log's.
struct InputNames {
  std::string_view statusDir;  // STATUS.DAT's directory
  std::string_view logDir;     // the mail log's directory, ending in '\' or ':'
  std::string_view logName;
  std::string_view skipPath;
};

// Where the run's input files are.
struct InputFiles {
  Text255 statusPath;  // STATUS.DAT
  // The mail log's directory and name, joined once: the search, the scan and
  // the purge all use this one text, so they all mean the same file.
  Text255 logPath;
  Text255 skipPath;  // empty for none
};

// STATUS.DAT in the given directory, or found in the current directory, then
// along PATH; the mail log in its given directory or found the same way; and
// a named skip file, which must exist. The first file missing ends the run
// with StatusNotFound, LogNotFound or SkipFileNotFound.
Outcome<InputFiles> locateInputFiles(Console& console, const platform::FileSystem& fs, const InputNames& names);

}  // namespace qv
