// The help screen a sysop gets with "?" (or --help / -h).
#pragma once

#include <array>
#include <string_view>

#include "core/console.h"

namespace qv {

// One entry per console line, in order; empty entries are empty lines.
extern const std::array<std::string_view, 20> kHelpLines;

// Prints the help screen, one console line per entry.
void printHelp(Console& console);

}  // namespace qv
