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

// The two lines of a value an option cannot take.
std::string badValue(const std::string& name, const std::string& typed, const std::string& accepted) {
  return "Bad value for " + name + ": " + typed + "\r\n" + name + " takes " + accepted + ".";
}

TEST(ExtensionOptions, UnknownOptionsAndBadValuesEndTheRun) {
#ifdef _WIN32
  const std::string hostPath = "a path on this host";  // drive letters and backslashes are the host's own
#else
  const std::string hostPath = "a path on this host, with no drive letter and no backslash";
#endif
  const std::string day = "a day YYYY-MM-DD, or 1 to 9999 days, weeks or months back: 7d, 4w, 3m";
  struct Case {
    std::vector<std::string> params;
    std::string message;  // the lines before the empty one
  } cases[] = {
      {{"--jason=x.json"}, "Unknown option: --jason=x.json"},
      {{"/N", "--helpme"}, "Unknown option: --helpme"},
      {{"--JSON=x"}, "Unknown option: --JSON=x"},  // GNU options are spelled in lower case
      {{"--"}, "Unknown option: --"},
      // Every bad value is told what the option takes.
      {{"--json"}, badValue("--json", "--json", hostPath)},
      {{"--csv="}, badValue("--csv", "--csv=", hostPath)},
      {{"--show=week"}, badValue("--show", "--show=week", "days, weeks, months, totals or silent")},
      {{"--sort=size"}, badValue("--sort", "--sort=size", "name, in, out or total")},
      {{"--format=xml"}, badValue("--format", "--format=xml", "text, csv or json")},
      {{"--days=0"}, badValue("--days", "--days=0", "a whole number from 1 to 3660")},
      {{"--top=x"}, badValue("--top", "--top=x", "a whole number from 1 to 100000")},
      {{"--silent=-1"}, badValue("--silent", "--silent=-1", "a whole number from 0 to 100000")},
      {{"--since=yesterday"}, badValue("--since", "--since=yesterday", day)},
      {{"--until=2026-02-30"}, badValue("--until", "--until=2026-02-30", day)},
#ifndef _WIN32
      // A host path option given a DOS path would make a host file of that literal name.
      {{"--history=C:\\TG\\TRAFFIC.DB"}, badValue("--history", "--history=C:\\TG\\TRAFFIC.DB", hostPath)},
      {{"--html=C:/x"}, badValue("--html", "--html=C:/x", hostPath)},
      {{"--json=z:out.json"}, badValue("--json", "--json=z:out.json", hostPath)},
      {{"--csv=out\\t.csv"}, badValue("--csv", "--csv=out\\t.csv", hostPath)},
      {{"--post=/var/spool\\in"}, badValue("--post", "--post=/var/spool\\in", hostPath)},
#endif
      // A view's options mean nothing without --show: the run would report and
      // add the log to the history instead.
      {{"--history=h.db", "--since=7d"}, "Only a view of the history (--show) takes this option: --since=7d"},
      {{"--days=3", "/N"}, "Only a view of the history (--show) takes this option: --days=3"},
      {{"--format=csv"}, "Only a view of the history (--show) takes this option: --format=csv"},
      {{"--until=2026-01-01", "--top=3"}, "Only a view of the history (--show) takes this option: --until=2026-01-01"},
  };
  for (const Case& c : cases) {
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, c.params), ExitCode::Aborted) << c.message;
    EXPECT_EQ(h.output(), c.message + "\r\n\r\n");
  }
}

TEST(ExtensionOptions, HostPathsThatOnlyLookOddAreTaken) {
  for (const char* path : {"/srv/www/t:1.html", "out/C:x.json", "t.json", "1:/x.json"}) {
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, {std::string("--json=") + path}), std::nullopt) << path;
    EXPECT_EQ(h.settings.extensions.jsonPath, path);
  }
}

#ifdef _WIN32
// On Windows a drive letter and backslashes are how a host path is written.
TEST(ExtensionOptions, WindowsPathsAreTakenAsTheyAre) {
  for (const char* path : {"C:\\Quorvex\\traffic.json", "z:out.json", "out\\t.json", "\\\\server\\share\\t.json"}) {
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, {std::string("--json=") + path}), std::nullopt) << path;
    EXPECT_EQ(h.settings.extensions.jsonPath, path);
  }
}
#endif

// A view takes only the options it uses, and a range that runs forwards.
TEST(ViewSettings, OptionsTheViewDoesNotUseAndReversedRangesAreRefused) {
  const CalendarDay today{2026, 12, 18};
  struct Case {
    std::vector<std::string> params;
    std::string message;  // empty when the view is taken
  } cases[] = {
      {{"--show=days", "--since=7d"}, "--show=days does not take this option: --since=7d"},
      {{"--until=2026-12-01", "--show=days"}, "--show=days does not take this option: --until=2026-12-01"},
      {{"--show=days", "--sort=in"}, "--show=days does not take this option: --sort=in"},
      {{"--show=totals", "--days=3"}, "--show=totals does not take this option: --days=3"},
      {{"--show=totals", "--silent=5"}, "--show=totals does not take this option: --silent=5"},
      {{"--show=silent", "--top=5"}, "--show=silent does not take this option: --top=5"},
      // A view writes no data file of a run.
      {{"--show=totals", "--json=t.json"}, "--show=totals does not take this option: --json=t.json"},
      {{"--csv=t.csv", "--show=days"}, "--show=days does not take this option: --csv=t.csv"},
      {{"--show=silent", "--format=csv", "--html=t.html"}, "--show=silent does not take this option: --html=t.html"},
      {{"--show=totals", "--since=2026-12-10", "--until=2026-12-01"},
       "The range ends before it starts: 2026-12-10 to 2026-12-01"},
      // Counted back from today, 2026-12-18.
      {{"--show=totals", "--since=1d", "--until=4w"}, "The range ends before it starts: 2026-12-17 to 2026-11-20"},
      {{"--show=totals", "--since=2026-12-01", "--until=2026-12-01"}, ""},
      {{"--show=totals", "--since=3m", "--until=1d", "--sort=total", "--top=3", "--format=csv"}, ""},
      {{"--show=days", "--days=3", "--format=json"}, ""},
      {{"--show=silent", "--silent=30", "--format=text"}, ""},
      // Weeks and months take what days take.
      {{"--show=weeks", "--days=12", "--format=csv"}, ""},
      {{"--show=months", "--days=24", "--format=json"}, ""},
      {{"--show=weeks", "--since=7d"}, "--show=weeks does not take this option: --since=7d"},
      {{"--show=months", "--top=3"}, "--show=months does not take this option: --top=3"},
      {{"--show=days", "-x"}, "Unknown option: -x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.back());
    SettingsHarness h;
    std::vector<std::string> params = c.params;
    params.push_back("--history=traffic.db");
    ExtensionSettings settings;
    const std::optional<ExitCode> code =
        h.run([&] { settings = test::take(readViewSettings(h.console, nullptr, readCommandLine(params), today)); });
    if (c.message.empty()) {
      EXPECT_EQ(code, std::nullopt) << h.output();
      EXPECT_EQ(settings.historyPath, "traffic.db");
    } else {
      EXPECT_EQ(code, ExitCode::Aborted);
      EXPECT_EQ(h.output(), c.message + "\r\n\r\n");
    }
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
