// The settings stage: built-in defaults, then the "@" configuration file,
// then the command-line switches.
#pragma once

#include <span>
#include <string>

#include "app/run_context.h"

namespace qv {

// Fills ctx.settings from the parameters, or ends the run: HelpShown for
// "?" (or --help / -h), Done for --version (the banner already showed the
// version), ConfigNotFound or IoError for the configuration file, Aborted
// for a refused combination of switches.
void runSettingsStage(RunContext& ctx, std::span<const std::string> params);

}  // namespace qv
