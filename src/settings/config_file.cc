#include "settings/config_file.h"

#include <array>
#include <string>

#include "core/exit_code.h"
#include "core/messages.h"
#include "settings/extension_options.h"
#include "settings/path_settings.h"
#include "text/byte_order_mark.h"
#include "text/config_line.h"
#include "text/short_text.h"
#include "text/text_ops.h"
#include "text/text_reader.h"

namespace qv {
namespace {

constexpr std::string_view kConfigWords = "configuration file";
// The keys of the post's settings, which a look at the history takes too.
constexpr std::string_view kPostKeyPrefix = "POST";

bool isYes(std::string_view v) { return v == "YES" || v == "TRUE" || v == "ON"; }
bool isNo(std::string_view v) { return v == "NO" || v == "FALSE" || v == "OFF"; }

// The on/off keys. The three report keys say whether a section is made, so
// only a negative word sets their skip flag; the others need a positive word.
struct FlagKey {
  std::string_view key;
  bool RunSettings::*field;
  bool setByNo;
};

constexpr std::array<FlagKey, 8> kFlagKeys = {{
    {"DONETMAIL", &RunSettings::doNetMail, false},
    {"DOECHOMAIL", &RunSettings::doEchoMail, false},
    {"DOGROUPMAIL", &RunSettings::doGroupMail, false},
    {"PURGELOG", &RunSettings::purgeLog, false},
    {"DOMAIN", &RunSettings::skipMainReport, true},
    {"DONOINBOUND", &RunSettings::skipNoInboundReport, true},
    {"DONOOUTBOUND", &RunSettings::skipNoOutboundReport, true},
    {"STRIPCOLOR", &RunSettings::stripColor, false},
}};

// The name after the first '@', up to the next blank.
std::string configFileName(std::string_view paramText) {
  std::size_t at = findText("@", paramText);
  std::string_view rest = paramText.substr(at);
  return upperCase(rest.substr(0, rest.find(' ')));
}

}  // namespace

std::optional<ConfigMark> findConfigMark(std::span<const std::string> params) {
  std::size_t joined = 0;  // characters of the joined text so far
  for (std::size_t i = 0; i < params.size() && joined < kMaxText; ++i) {
    ++joined;  // the blank in front of each parameter
    const std::string_view seen = std::string_view(params[i]).substr(0, kMaxText - joined);
    const std::size_t at = seen.find('@');
    if (at != std::string_view::npos) return ConfigMark{i, at};
    joined += seen.size();
  }
  return std::nullopt;
}

Outcome<void> applyConfigLine(SettingsDraft& ctx, std::string_view line) {
  RunSettings& s = ctx.settings;
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};  // no key at all
  const std::string key = upperCase(trimBlanks(line.substr(0, equals)));
  // The host's keys keep their values as written: names, subjects, paths.
  const Outcome<bool> extension =
      applyExtensionKey(ctx.console, key, trimBlanks(line.substr(equals + 1)), s.extensions);
  if (extension.ended()) return Ended{extension.code()};
  if (*extension) return {};
  const std::string value = upperCase(trimBlanks(line.substr(equals + 1)));

  if (key == "STATUSDIR") {
    s.statusPath = value;
  } else if (key == "TMLOGDIR") {
    setLogFile(s, trimBlanks(line.substr(equals + 1)));
  } else if (key == "REPORTDIR") {
    setReportFile(ctx, value);
  } else if (key == "SKIPFILE") {
    s.skipPath = value;
  } else {
    for (const FlagKey& flag : kFlagKeys) {
      if (key == flag.key) s.*flag.field = flag.setByNo ? isNo(value) : isYes(value);
    }
  }
  return {};
}

namespace {

// Reads the file's lines into apply, or ends the run: ConfigNotFound when
// there is no such file, IoError when it cannot be read. progress says
// whether the console is told which file is read.
template <typename Apply>
Outcome<void> readConfigLines(Console& console, const platform::FileSystem& fs, std::string_view paramText,
                              bool progress, Apply apply) {
  const std::string name = configFileName(paramText);
  if (!fs.fileExists(name)) {
    console.line("Can't find configuration file " + name);
    console.line();
    return Ended{ExitCode::ConfigNotFound};
  }

  if (progress) console.write("Reading configuration file " + name + ". . .");
  platform::HostFile file = fs.openRead(name);
  requireIo(console, file.isOpen(), "opening", name);

  WithoutByteOrderMark text(file);
  TextReader reader(text, TextReader::bufferFor(file.size()));
  auto stopOnReadError = [&] {
    if (checkIo(console, !reader.failed(), "reading", kConfigWords)) {
      file.close();
      endRun(ExitCode::IoError);
    }
  };
  while (!reader.atEnd()) {
    Text255 line = readConfigLine(reader);
    stopOnReadError();
    if (Outcome<void> applied = apply(std::string_view(line)); applied.ended()) return applied;
  }
  stopOnReadError();  // a failure met while looking for the next line ends the text too

  requireIo(console, file.close(), "closing", kConfigWords);
  if (progress) console.line();
  return {};
}

}  // namespace

Outcome<void> readConfigFile(SettingsDraft& ctx, std::string_view paramText) {
  return readConfigLines(ctx.console, ctx.fs, paramText, true,
                         [&](std::string_view line) { return applyConfigLine(ctx, line); });
}

Outcome<void> readPostKeys(Console& console, const platform::FileSystem& fs, std::string_view paramText,
                           ExtensionSettings& settings) {
  return readConfigLines(console, fs, paramText, false, [&](std::string_view line) -> Outcome<void> {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    const std::string key = upperCase(trimBlanks(line.substr(0, equals)));
    if (!key.starts_with(kPostKeyPrefix)) return {};
    const Outcome<bool> taken = applyExtensionKey(console, key, trimBlanks(line.substr(equals + 1)), settings);
    if (taken.ended()) return Ended{taken.code()};
    return {};
  });
}

}  // namespace qv
