// The settings stage: built-in defaults, then the "@" configuration file,
// then the command-line switches.
#pragma once

#include <span>
#include <string>

#include "core/console.h"
#include "platform/file_system.h"
#include "settings/run_settings.h"

namespace qv {

// Whether the parameters ask for the version line alone: --version, and no
// help (which wins; a "?" inside an extension option is no help). The driver
// answers that before the banner.
bool asksForVersion(std::span<const std::string> params);

// The run's settings from the parameters, or the end of the run: HelpShown
// for "?" (or --help / -h), ConfigNotFound or IoError for the configuration
// file, Aborted for a refused combination of switches or an extension option
// it does not know.
RunSettings readRunSettings(Console& console, const platform::FileSystem& fs, std::span<const std::string> allParams);

}  // namespace qv
