/*
 * Feeds command lines to the settings stage and checks the RunSettings it makes, its exit code and
 * its output. Where the run may go on, the table compares the settings in describe's one-line form
 * and allows no output, while the tests for long parameters and unusable drives look at single
 * fields. Where a combination is refused, only the exit code and the message count. Flag letters
 * appear in the fixed order of describe, not in that of the command line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_probe.h"

namespace qv::test {
namespace {

// EchoMail starts switched on, NetMail and GroupMail off; the log and the report have default
// names but no directory.
constexpr const char* kDefaults = "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=E";

struct SwitchCase {
  std::vector<std::string> params;
  std::string settings;
};

TEST(Switches, TableOfCommandLines) {
  const std::vector<SwitchCase> cases = {
      {{}, kDefaults},
      {{"/n"}, "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=NE"},
      {{"/s:c:\\tg"}, "status=C:\\TG log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=E"},
      {{"/S"}, "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=ES"},
      {{"/N/G"}, "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=NEG"},
      // Switch texts count wherever they stand.
      {{"/NETMAIL", "/PURGE"}, "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=NEP"},
      {{"/STRIP"}, "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=ES"},
      {{"/X:C:\\LISTS/SKIP.TXT"}, "status= log=|TELEMAIL.LOG skip=C:\\LISTS/SKIP.TXT report=QUOR.VEX flags=ES"},
      {{"/L:C:\\LOGS\\/NEW.LOG"}, "status= log=C:\\LOGS\\|/NEW.LOG skip= report=QUOR.VEX flags=NE"},
      // Text before the switch stays in the value.
      {{"X/S:C:\\TG"}, "status=XC:\\TG log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=E"},
      {{"/E", "/M", "/I", "/O"}, kDefaults},
      {{"/E-", "/g"}, "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=G"},
      {{"/M-", "/O-"}, "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=EMO"},
      {{"/I-"}, "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=EI"},
      {{"/S:C:\\A", "/S:C:\\B", "/x:a.lst", "/X:B.LST"},
       "status=C:\\B log=|TELEMAIL.LOG skip=B.LST report=QUOR.VEX flags=E"},
      {{"/L:C:\\TG\\"}, "status= log=C:\\TG\\|TELEMAIL.LOG skip= report=QUOR.VEX flags=E"},
      {{"/L:C:\\TG"}, "status= log=C:\\|TG skip= report=QUOR.VEX flags=E"},
      {{"/l:c:\\tg\\telemail.log"}, "status= log=C:\\TG\\|TELEMAIL.LOG skip= report=QUOR.VEX flags=E"},
      {{"/L:TELEMAIL.LO"}, "status= log=|TELEMAIL.LO skip= report=QUOR.VEX flags=E"},
      // A "/P" purges in front of the path switches, not inside a path after one.
      {{"/X:C:/TG/pub/skip.lst"}, "status= log=|TELEMAIL.LOG skip=C:/TG/PUB/SKIP.LST report=QUOR.VEX flags=ES"},
      {{"/R:/PUB/"}, "status= log=|TELEMAIL.LOG skip= report=/PUB/ flags=E"},
      {{"/L:C:\\TG/P.LOG"}, "status= log=C:\\|TG/P.LOG skip= report=QUOR.VEX flags=E"},
      {{"/S:C:\\TG/P"}, "status=C:\\TG/P log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=E"},
      {{"/P/R:\\R.TXT"}, "status= log=|TELEMAIL.LOG skip= report=/P\\R.TXT flags=EP"},
      {{"/N/P/X:SKIP.LST"}, "status= log=|TELEMAIL.LOG skip=/N/PSKIP.LST report=QUOR.VEX flags=NEP"},
      {{"/X:SKIP.LST", "/P"}, "status= log=|TELEMAIL.LOG skip=SKIP.LST report=QUOR.VEX flags=EP"},
      {{"/R:C:\\REPORTS\\"}, "status= log=|TELEMAIL.LOG skip= report=C:\\REPORTS\\QUOR.VEX flags=E"},
      {{"/R:C:\\REPORTS"}, "status= log=|TELEMAIL.LOG skip= report=C:\\REPORTS flags=E"},
      {{"/r:week.txt"}, "status= log=|TELEMAIL.LOG skip= report=WEEK.TXT flags=E"},
      {{"/R:C:\\REP\\MONTHLYREPORT.TXT"}, "status= log=|TELEMAIL.LOG skip= report=C:\\REP\\MONTHLYR.TXT flags=E"},
      // A directory that does not exist passes; creating the report fails later.
      {{"/R:C:\\NOSUCH\\R.TXT"}, "status= log=|TELEMAIL.LOG skip= report=C:\\NOSUCH\\R.TXT flags=E"},
      {{"/R:"}, kDefaults},
  };
  for (const SwitchCase& c : cases) {
    // The case without parameters has no front() to show.
    SCOPED_TRACE(c.params.empty() ? "(none)" : c.params.front());
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, c.params), std::nullopt);
    EXPECT_EQ(describe(h.settings), c.settings);
    EXPECT_EQ(h.output(), "");
  }
}

TEST(Switches, LongParametersAreCutNotOverrun) {
  SettingsHarness h;
  const std::string path = "/S:C:\\" + std::string(400, 'd');
  // Each parameter keeps its first 255 characters: the "N" after 100000 slashes is not seen.
  EXPECT_EQ(runSettings(h, {path, std::string(100000, '/') + "N"}), std::nullopt);
  EXPECT_EQ(h.settings.statusPath.str(), "C:\\" + std::string(249, 'D'));
  EXPECT_FALSE(h.settings.doNetMail);
}

// An unusable drive is reported but does not end the run, and the directory is dropped. The second
// case names no file, so the default name is used.
TEST(Switches, ReportDirectoryOnAnUnusableDriveFallsBackToTheBareName) {
  struct Case {
    std::string param;
    std::string report;
  };
  for (const Case& c : std::vector<Case>{{"/R:Q:\\REP\\WEEK.TXT", "WEEK.TXT"}, {"/R:Q:\\", "QUOR.VEX"}}) {
    SCOPED_TRACE(c.param);
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, {c.param}), std::nullopt);
    EXPECT_EQ(h.settings.reportPath.str(), c.report);
    EXPECT_EQ(h.output(), "Invalid report directory specified.\r\n");
  }
}

TEST(Switches, RefusedCombinationsAbort) {
  struct Case {
    std::vector<std::string> params;
    std::string output;
  };
  // /E- alone is refused because NetMail and GroupMail are off by default, which leaves nothing to
  // process. A log name is refused where a report name would be cut: MAILLOGS9 has nine characters
  // before the dot, one too many.
  const std::vector<Case> cases = {
      {{"/M-", "/I-", "/O-"}, "\r\nYou can not disable generation of all 3 reports!\r\n\r\n"},
      {{"/E-"}, "\r\nYou can not disable processing of EchoMail, NetMail AND GroupMail!\r\n\r\n"},
      // The report test comes first.
      {{"/E-/M-/I-/O-"}, "\r\nYou can not disable generation of all 3 reports!\r\n\r\n"},
      // A log name the 8.3 cut would change, shown as typed; the last /L: counts.
      {{"/L:TELEMAIL.LOG.1", "/P"}, "\r\nNot a DOS file name: TELEMAIL.LOG.1\r\n\r\n"},
      {{"/l:c:\\Tg\\telemail.logfile"}, "\r\nNot a DOS file name: c:\\Tg\\telemail.logfile\r\n\r\n"},
      {{"/L:MAILLOGS9.LOG"}, "\r\nNot a DOS file name: MAILLOGS9.LOG\r\n\r\n"},
      {{"/L:OK.LOG", "/L:c:\\Long.Name.log"}, "\r\nNot a DOS file name: c:\\Long.Name.log\r\n\r\n"},
      // It is the third test.
      {{"/E-", "/L:A.B.C"}, "\r\nYou can not disable processing of EchoMail, NetMail AND GroupMail!\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.front());
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, c.params), ExitCode::Aborted);
    // The output is compared whole, so a command line that breaks two rules must print only the
    // first refusal.
    EXPECT_EQ(h.output(), c.output);
  }
}

}  // namespace
}  // namespace qv::test
