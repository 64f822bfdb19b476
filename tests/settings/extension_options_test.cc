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
  };
  for (const Case& c : cases) {
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, c.params), ExitCode::Aborted) << c.message;
    EXPECT_EQ(h.output(), c.message + "\r\n\r\n");
  }
}

// A parameter that starts with "-" is an option: a typo such as "-html=" for
// "--html=" never reaches the switch loop, where the "/p" of "/pages" would
// purge the log. The refusal comes before any file is read.
TEST(ExtensionOptions, EveryDashParameterIsAnOptionAndUnknownOnesAreRefused) {
  struct Case {
    std::vector<std::string> params;
    std::string refused;
  } cases[] = {
      {{"/N", "-html=/srv/www/pages/t.html"}, "-html=/srv/www/pages/t.html"},
      {{"@MISSING.CFG", "-x"}, "-x"},
      {{"-N", "/G"}, "-N"},
      {{"-"}, "-"},
      {{"-hx"}, "-hx"},
      {{"-help"}, "-help"},
      {{"-version"}, "-version"},
      {{"/N", "-/P"}, "-/P"},
  };
  for (const Case& c : cases) {
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, c.params), ExitCode::Aborted) << c.refused;
    EXPECT_EQ(h.output(), "Unknown option: " + c.refused + "\r\n\r\n");
    EXPECT_FALSE(h.settings.purgeLog);
  }
}

// The help comes first, whatever else the command line holds: a "?" in an
// unknown option counts, one in a known option's value does not.
TEST(ExtensionOptions, AQuestionMarkShowsTheHelpBeforeAnyRefusal) {
  const std::vector<std::vector<std::string>> asks = {
      {"--bogus", "?"}, {"?", "--bogus"}, {"-x", "/?"}, {"-?"}, {"--bogus?"}, {"--days=x", "?"}, {"-h"},
  };
  for (const auto& params : asks) {
    SCOPED_TRACE(params.front());
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, params), ExitCode::HelpShown);
    EXPECT_EQ(h.output().rfind("QUORVEX [/S:path]", 0), 0u) << h.output();
  }
}

}  // namespace
}  // namespace qv::test
