// One run of the program, from the banner to the exit code.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "app/exit_code.h"
#include "app/run_context.h"

namespace qv {

// The stages after start-up, in their order, over a prepared context. Ends
// by throwing RunExit, as every stage that ends the run does.
[[noreturn]] void runStages(RunContext& ctx, std::span<const std::string> params);

// The whole run on this process's file system; returns the exit code.
ExitCode runQuorvex(std::span<const std::string> params, std::ostream& out);

}  // namespace qv
