// The skip file: message bases the sysop keeps out of the report, one entry
// per meaningful line, "#" + a board number or a base's exact file name.
#pragma once

#include <string_view>

#include "bbs/skip_list.h"
#include "core/console.h"
#include "platform/file_system.h"

namespace qv {

// The skip list in the file at skipPath: each meaningful line cut to 8
// characters, empty ones dropped, at most 255 entries (the rest of the file
// is not read). Empty without a skip file; ends the run with IoError when the
// file cannot be opened, read or closed.
SkipList loadSkipList(Console& console, const platform::FileSystem& fs, std::string_view skipPath);

// True when an entry names the board: "#" entries by the number their digits
// make, the others by the file name, case included.
bool isSkipped(const SkipList& list, long boardNumber, std::string_view fileName);

}  // namespace qv
