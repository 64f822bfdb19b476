// Writing the data files a run makes for the host's scripts.
#pragma once

#include <string>
#include <string_view>

#include "core/console.h"

namespace qv {

// Replaces the file at hostPath with bytes, whole or not at all, after the
// progress line naming what it is (one of core/messages' kinds) and where;
// a failure shows the writing error with the path and ends the run with
// IoError.
void writeHostFile(Console& console, std::string_view what, const std::string& hostPath, std::string_view bytes);

}  // namespace qv
