// The settings stage: built-in defaults, then the "@" configuration file,
// then the command-line switches.
#pragma once

#include <span>
#include <string>

#include "app/run_context.h"

namespace qv {

// Whether the parameters ask for the version line alone: --version, and no
// help (which wins). The driver answers that before the banner.
bool asksForVersion(std::span<const std::string> params);

// Fills ctx.settings from the parameters, or ends the run: HelpShown for
// "?" (or --help / -h), ConfigNotFound or IoError for the configuration
// file, Aborted for a refused combination of switches.
void runSettingsStage(RunContext& ctx, std::span<const std::string> params);

}  // namespace qv
