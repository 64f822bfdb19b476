// The "@" configuration file: KEY=VALUE lines that preset the switches.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/console.h"
#include "core/outcome.h"
#include "platform/file_system.h"
#include "settings/extension_options.h"
#include "settings/settings_draft.h"

namespace qv {

// Where the "@" that names the configuration file stands: the parameter
// that holds it and its place in that parameter.
struct ConfigMark {
  std::size_t parameter = 0;
  std::size_t at = 0;
};

// The first "@" of the parameters joined, each after a blank, as far as the
// first 255 characters of that text reach; nullopt when they hold none. It
// is the "@" readConfigFile takes the name after.
std::optional<ConfigMark> findConfigMark(std::span<const std::string> params);

// Reads the configuration file named after the first '@' of paramText (up to
// the next blank, upper-cased) into ctx.settings. Ends the run with
// ConfigNotFound when there is no such file, IoError when it cannot be read.
Outcome<void> readConfigFile(SettingsDraft& ctx, std::string_view paramText);

// The POST* keys of the configuration file named as for readConfigFile,
// read without a progress line, into settings: a look at the history posts
// with the board's own post settings and reads nothing else of the file.
// Ends the run as readConfigFile does.
Outcome<void> readPostKeys(Console& console, const platform::FileSystem& fs, std::string_view paramText,
                           ExtensionSettings& settings);

// One KEY=VALUE line; unknown keys and lines without '=' change nothing.
Outcome<void> applyConfigLine(SettingsDraft& ctx, std::string_view line);

}  // namespace qv
