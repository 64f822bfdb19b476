#include "settings/settings_stage.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "core/exit_code.h"
#include "settings/config_file.h"
#include "settings/extension_options.h"
#include "settings/help_text.h"
#include "settings/settings_draft.h"
#include "settings/switches.h"
#include "text/short_text.h"
#include "text/text_ops.h"

namespace qv {
namespace {

bool isParameter(std::span<const std::string> params, std::string_view upperWord) {
  return std::any_of(params.begin(), params.end(),
                     [&](const std::string& p) { return p.size() == upperWord.size() && upperCase(p) == upperWord; });
}

// Every parameter after a blank; what lies beyond 255 characters is not seen.
Text255 parameterText(std::span<const std::string> params) {
  Text255 paramText;
  for (const std::string& parameter : params) paramText.append(" ").append(parameter);
  return paramText;
}

bool asksForHelp(std::span<const std::string> params, const Text255& paramText) {
  return findText("?", paramText) != 0 || isParameter(params, "--HELP") || isParameter(params, "-H");
}

}  // namespace

bool asksForVersion(std::span<const std::string> allParams) {
  const std::vector<std::string> params = boardParameters(allParams);
  return isParameter(params, "--VERSION") && !asksForHelp(params, parameterText(params));
}

bool asksForHistoryView(std::span<const std::string> allParams) {
  const std::vector<std::string> params = boardParameters(allParams);
  if (asksForHelp(params, parameterText(params))) return false;
  for (const std::string& parameter : allParams) {
    if (parameter.starts_with("--show=")) return true;
  }
  return false;
}

bool viewNamesConfigFile(std::span<const std::string> allParams) {
  return findText("@", parameterText(boardParameters(allParams))) != 0;
}

Outcome<ExtensionSettings> readViewSettings(Console& console, const platform::FileSystem* fs,
                                            std::span<const std::string> allParams, const CalendarDay& today) {
  ExtensionSettings settings;
  if (const Outcome<void> taken = takeExtensionOptions(console, allParams, settings); taken.ended()) {
    return Ended{taken.code()};
  }
  if (settings.historyPath.empty()) {
    console.line("A view of the traffic history needs --history=FILE.");
    console.line();
    return Ended{ExitCode::Aborted};
  }
  if (const Outcome<void> range = checkViewRange(console, settings.view, today); range.ended()) {
    return Ended{range.code()};
  }
  if (fs != nullptr) {
    const Outcome<void> keys = readPostKeys(console, *fs, parameterText(boardParameters(allParams)), settings);
    if (keys.ended()) return Ended{keys.code()};
  }
  if (const Outcome<void> checked = checkExtensionSettings(console, allParams, settings); checked.ended()) {
    return Ended{checked.code()};
  }
  return settings;
}

Outcome<RunSettings> readRunSettings(Console& console, const platform::FileSystem& fs,
                                     std::span<const std::string> allParams) {
  SettingsDraft ctx{console, fs, {}};
  const std::vector<std::string> params = boardParameters(allParams);
  Text255 paramText = parameterText(params);
  if (asksForHelp(params, paramText)) {
    printHelp(ctx.console);
    if (isParameter(params, "--HELP")) printExtensionHelp(ctx.console);
    return Ended{ExitCode::HelpShown};
  }
  // Before any file is read: a mistyped option must not leave the run to the switches.
  if (const Outcome<void> taken = takeExtensionOptions(console, allParams, ctx.settings.extensions); taken.ended()) {
    return Ended{taken.code()};
  }

  const std::optional<ConfigMark> configMark = findConfigMark(params);
  if (configMark) {
    if (const Outcome<void> config = readConfigFile(ctx, paramText); config.ended()) return Ended{config.code()};
  }
  parseSwitches(ctx, params, configMark);
  applyDefaults(ctx.settings);
  if (const Outcome<void> valid = validateSettings(ctx); valid.ended()) return Ended{valid.code()};
  const Outcome<void> checked = checkExtensionSettings(ctx.console, allParams, ctx.settings.extensions);
  if (checked.ended()) return Ended{checked.code()};
  return ctx.settings;
}

}  // namespace qv
