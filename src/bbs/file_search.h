// Finding a file the way DOS finds a program: the name as written, then each
// directory of a ';'-separated list.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qv {

// The first candidate that names an existing file (not a directory), in the
// form in which it was tested, or "" when none does. The name is tried as
// written first, then each directory of dirList in order, with '\' put
// between unless the directory already ends in '\' or ':' (so an empty
// element between two ';' tries "\" + name). An empty list tries only the
// name itself: the existence test of a file the user named.
std::string searchFile(const platform::FileSystem& fs, std::string_view name, std::string_view dirList);

}  // namespace qv
