// The settings stage: built-in defaults, then the "@" configuration file,
// then the command-line switches.
#pragma once

#include <span>
#include <string>

#include "core/console.h"
#include "platform/file_system.h"
#include "settings/run_settings.h"

namespace qv {

// The run's settings from the parameters, or the end of the run: HelpShown
// for "?" (or --help / -h), Done for --version (the banner already showed
// the version), ConfigNotFound or IoError for the configuration file,
// Aborted for a refused combination of switches.
RunSettings readRunSettings(Console& console, const platform::FileSystem& fs, std::span<const std::string> params);

}  // namespace qv
