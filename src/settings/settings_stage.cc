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

CommandLine readCommandLine(std::span<const std::string> allParams) {
  CommandLine line;
  line.all = allParams;
  line.board = boardParameters(allParams);
  line.text = parameterText(line.board);
  line.help = asksForHelp(line.board, line.text);
  if (line.help) return line;
  if (isParameter(line.board, "--VERSION")) {
    line.kind = CommandLine::Kind::Version;
  } else if (std::any_of(allParams.begin(), allParams.end(),
                         [](const std::string& parameter) { return parameter.starts_with("--show="); })) {
    line.kind = CommandLine::Kind::View;
  }
  return line;
}

bool viewNamesConfigFile(const CommandLine& line) { return findText("@", line.text) != 0; }

Outcome<ExtensionSettings> readViewSettings(Console& console, const platform::FileSystem* fs, const CommandLine& line,
                                            const CalendarDay& today) {
  const std::span<const std::string> allParams = line.all;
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
    const Outcome<void> keys = readPostKeys(console, *fs, line.text, settings);
    if (keys.ended()) return Ended{keys.code()};
  }
  if (const Outcome<void> checked = checkExtensionSettings(console, allParams, settings); checked.ended()) {
    return Ended{checked.code()};
  }
  return settings;
}

Outcome<RunSettings> readRunSettings(Console& console, const platform::FileSystem& fs, const CommandLine& line) {
  SettingsDraft ctx{console, fs, {}};
  const std::span<const std::string> allParams = line.all;
  const std::vector<std::string>& params = line.board;
  const Text255& paramText = line.text;
  if (line.help) {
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
