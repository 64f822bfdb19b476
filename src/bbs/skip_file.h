// The skip file: message bases the sysop keeps out of the report, one entry
// per meaningful line, "#" + a board number or a base's exact file name.
#pragma once

#include <string_view>

#include "app/run_context.h"
#include "bbs/skip_list.h"

namespace qv {

// Reads skipPath into the skip list: each meaningful line cut to 8
// characters, empty ones dropped, at most 255 entries (the rest of the file
// is not read). Does nothing without a skip file; ends the run with IoError
// when the file cannot be opened, read or closed.
void loadSkipList(RunContext& ctx);

// True when an entry names the board: "#" entries by the number their digits
// make, the others by the file name, case included.
bool isSkipped(const SkipList& list, long boardNumber, std::string_view fileName);

}  // namespace qv
