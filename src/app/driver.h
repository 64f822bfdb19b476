// One run of the program, from the banner to the exit code.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "core/console.h"
#include "core/exit_code.h"
#include "platform/file_system.h"

namespace qv {

// The stages after start-up, in their order, each handed what it needs and
// handing on what it makes. Ends by throwing RunExit, as every stage that
// ends the run does.
[[noreturn]] void runStages(Console& console, const platform::FileSystem& fs, std::span<const std::string> params);

// The whole run on this process's file system; returns the exit code.
ExitCode runQuorvex(std::span<const std::string> params, std::ostream& out);

}  // namespace qv
