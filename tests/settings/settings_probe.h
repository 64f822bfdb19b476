// Test helpers: run the settings stage in a harness and show RunSettings as
// one line, so a table of cases can state every field at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/exit_code.h"
#include "settings/run_settings.h"
#include "settings/settings_stage.h"
#include "support/stage_harness.h"

namespace qv::test {

// "status=<statusPath> log=<logDir>|<logName> skip=<skipPath> report=<reportPath> flags=<letters>"
// with a letter for each flag that is set: N net, E echo, G group, P purge,
// M/I/O the skipped report sections, S strip colours.
inline std::string describe(const RunSettings& s) {
  std::string flags;
  if (s.doNetMail) flags += 'N';
  if (s.doEchoMail) flags += 'E';
  if (s.doGroupMail) flags += 'G';
  if (s.purgeLog) flags += 'P';
  if (s.skipMainReport) flags += 'M';
  if (s.skipNoInboundReport) flags += 'I';
  if (s.skipNoOutboundReport) flags += 'O';
  if (s.stripColor) flags += 'S';
  return "status=" + s.statusPath.str() + " log=" + s.logDir.str() + "|" + s.logName.str() +
         " skip=" + s.skipPath.str() + " report=" + s.reportPath.str() + " flags=" + flags;
}

// A harness that keeps what the settings stage made.
struct SettingsHarness : StageHarness {
  RunSettings settings;
};

inline std::optional<ExitCode> runSettings(SettingsHarness& h, const std::vector<std::string>& params) {
  return h.run([&] { h.settings = test::take(readRunSettings(h.console, h.fs(), readCommandLine(params))); });
}

}  // namespace qv::test
