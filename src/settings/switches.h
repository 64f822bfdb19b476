// The command-line switches and the two closing steps of the settings.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "core/outcome.h"
#include "settings/config_file.h"
#include "settings/run_settings.h"
#include "settings/settings_draft.h"

namespace qv {

// Applies the switches of each parameter, first to last. A switch text counts
// wherever it stands in the upper-cased parameter, so one parameter can set
// several settings; a parameter holding none is ignored. In the parameter
// holding configMark, only the text in front of the "@" is looked at: what
// follows is the configuration file's path. A value switch found there still
// takes its value from the whole parameter.
void parseSwitches(SettingsDraft& ctx, std::span<const std::string> params,
                   std::optional<ConfigMark> configMark = std::nullopt);

// Fills in the default log name and the default report file name.
void applyDefaults(RunSettings& settings);

// Refuses a run with every report section or every base type switched off,
// or a log name the DOS cut would change (ends the run with Aborted).
Outcome<void> validateSettings(SettingsDraft& ctx);

}  // namespace qv
