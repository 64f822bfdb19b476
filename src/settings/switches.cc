#include "settings/switches.h"

#include <string_view>

#include "core/exit_code.h"
#include "settings/date_args.h"
#include "settings/path_settings.h"
#include "text/short_text.h"
#include "text/text_ops.h"

namespace qv {
namespace {

// A "/P" purges only in front of every path switch of its parameter: after
// one it is part of the path ("/X:C:/TG/pub/skip.lst"), as forward slashes
// are on this host.
bool purgeStands(std::string_view upper) {
  std::size_t purge = findText("/P", upper);
  if (purge == 0) return false;
  for (std::string_view pathSwitch : {"/S:", "/L:", "/X:", "/R:"}) {
    std::size_t at = findText(pathSwitch, upper);
    if (at != 0 && at < purge) return false;
  }
  return true;
}

// Switch texts are looked for in the first `read` characters of the parameter.
void applyParameter(SettingsDraft& ctx, std::string_view parameter, std::size_t read) {
  RunSettings& s = ctx.settings;
  const std::string upper = upperCase(parameter);
  const std::string_view looked = std::string_view(upper).substr(0, read);
  auto has = [&](std::string_view switchText) { return findText(switchText, looked) != 0; };
  // The upper-cased parameter without the switch text; what stood before it stays.
  auto valueOf = [&](std::string_view switchText) {
    return deleteText(upper, static_cast<long>(findText(switchText, upper)), 3);
  };

  if (has("/S:")) s.statusPath = valueOf("/S:");
  if (has("/L:")) setLogFile(s, deleteText(parameter, static_cast<long>(findText("/L:", upper)), 3));
  if (has("/R:")) setReportFile(ctx, valueOf("/R:"));
  if (has("/X:")) s.skipPath = valueOf("/X:");
  if (has("/N")) s.doNetMail = true;
  if (has("/G")) s.doGroupMail = true;
  if (has("/E-")) s.doEchoMail = false;
  if (has("/F:")) takeFromDate(ctx, parameter);
  if (has("/T:")) takeToDate(ctx, parameter);
  if (purgeStands(looked)) s.purgeLog = true;
  if (has("/M-")) s.skipMainReport = true;
  if (has("/I-")) s.skipNoInboundReport = true;
  if (has("/O-")) s.skipNoOutboundReport = true;
  if (has("/S") && !has("/S:")) s.stripColor = true;
}

Ended refuse(Console& console, std::string_view message) {
  console.line();
  console.line(message);
  console.line();
  return {ExitCode::Aborted};
}

}  // namespace

void parseSwitches(SettingsDraft& ctx, std::span<const std::string> params, std::optional<ConfigMark> configMark) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    const bool holdsMark = configMark && configMark->parameter == i;
    applyParameter(ctx, cutText(params[i]), holdsMark ? configMark->at : kMaxText);
  }
}

void applyDefaults(RunSettings& settings) {
  if (trimBlanks(settings.logName).empty()) settings.logName = "TELEMAIL.LOG";
  std::string_view report = trimBlanks(settings.reportPath);
  // A path ending in '\' names the report's directory, not the report.
  if (report.empty() || settings.reportPath.back() == '\\') {
    settings.reportPath = joinText(report, "QUOR.VEX");
  }
}

Outcome<void> validateSettings(SettingsDraft& ctx) {
  const RunSettings& s = ctx.settings;
  if (s.skipMainReport && s.skipNoInboundReport && s.skipNoOutboundReport) {
    return refuse(ctx.console, "You can not disable generation of all 3 reports!");
  }
  if (!s.doNetMail && !s.doEchoMail && !s.doGroupMail) {
    return refuse(ctx.console, "You can not disable processing of EchoMail, NetMail AND GroupMail!");
  }
  // A log name the DOS cut would change names another file (TELEMAIL.LOG.1
  // would read, and purge, TELEMAIL.LOG).
  if (!s.logTyped.empty() && !fitsDosName(upperCase(s.logTyped))) {
    return refuse(ctx.console, "Not a DOS file name: " + s.logTyped.str());
  }
  return {};
}

}  // namespace qv
