#include "settings/extension_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_probe.h"

namespace qv::test {
namespace {

TEST(ExtensionOptions, TakenOutBeforeTheSwitchesAreRead) {
  struct Case {
    std::vector<std::string> params;
    std::string json, csv, settings;
  } cases[] = {
      {{"/N", "--json=out/traffic.json"},
       "out/traffic.json",
       "",
       "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=NE"},
      // Switch texts inside a host path set nothing: no /P, no /S:, no /N.
      {{"--csv=/srv/P/S:/N/stats.csv"},
       "",
       "/srv/P/S:/N/stats.csv",
       "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=E"},
      {{"--json=a.json", "--json=b.json", "/G"},
       "b.json",
       "",
       "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=EG"},
      {{"--json==x"}, "=x", "", "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=E"},
  };
  for (const Case& c : cases) {
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, c.params), std::nullopt) << c.params.back();
    EXPECT_EQ(h.settings.extensions.jsonPath, c.json);
    EXPECT_EQ(h.settings.extensions.csvPath, c.csv);
    EXPECT_EQ(describe(h.settings), c.settings);
    EXPECT_EQ(h.output(), "");
  }
}

TEST(ExtensionOptions, UnknownOptionsAndBadValuesEndTheRun) {
  struct Case {
    std::vector<std::string> params;
    std::string message;
  } cases[] = {
      {{"--jason=x.json"}, "Unknown option: --jason=x.json"},
      {{"/N", "--helpme"}, "Unknown option: --helpme"},
      {{"--JSON=x"}, "Unknown option: --JSON=x"},  // GNU options are spelled in lower case
      {{"--"}, "Unknown option: --"},
      {{"--json"}, "Bad value for --json: --json"},
      {{"--csv="}, "Bad value for --csv: --csv="},
      // Checked before the help, so a script learns of the typing error.
      {{"?", "--bogus"}, "Unknown option: --bogus"},
  };
  for (const Case& c : cases) {
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, c.params), ExitCode::Aborted) << c.message;
    EXPECT_EQ(h.output(), c.message + "\r\n\r\n");
  }
}

}  // namespace
}  // namespace qv::test
