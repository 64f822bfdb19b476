#include "settings/settings_stage.h"

#include <algorithm>
#include <string_view>

#include "core/exit_code.h"
#include "settings/config_file.h"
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

}  // namespace

RunSettings readRunSettings(Console& console, const platform::FileSystem& fs, std::span<const std::string> params) {
  SettingsDraft ctx{console, fs, {}};
  // Every parameter after a blank; what lies beyond 255 characters is not seen.
  Text255 paramText;
  for (const std::string& parameter : params) paramText.append(" ").append(parameter);

  if (findText("?", paramText) != 0 || isParameter(params, "--HELP") || isParameter(params, "-H")) {
    printHelp(ctx.console);
    endRun(ExitCode::HelpShown);
  }
  if (isParameter(params, "--VERSION")) endRun(ExitCode::Done);

  if (findText("@", paramText) != 0) readConfigFile(ctx, paramText);
  parseSwitches(ctx, params);
  applyDefaults(ctx.settings);
  validateSettings(ctx);
  return ctx.settings;
}

}  // namespace qv
