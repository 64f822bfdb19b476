// The "@" configuration file: KEY=VALUE lines that preset the switches.
#pragma once

#include <string_view>

#include "settings/settings_draft.h"

namespace qv {

// Reads the configuration file named after the first '@' of paramText (up to
// the next blank, upper-cased) into ctx.settings. Ends the run with
// ConfigNotFound when there is no such file, IoError when it cannot be read.
void readConfigFile(SettingsDraft& ctx, std::string_view paramText);

// One KEY=VALUE line; unknown keys and lines without '=' change nothing.
void applyConfigLine(SettingsDraft& ctx, std::string_view line);

}  // namespace qv
