/*
 * Checks which command lines make the settings stage show help, which ask for the version, and
 * which only look like such a request. The help and look-alike tests run the stage through
 * runSettings and compare the exit code and the harness's output; the version test stops at
 * readCommandLine and looks at the kind it returns. kHelp ties the two help tests together: it
 * must be the whole of the short help and the beginning of the long one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_probe.h"

namespace qv::test {
namespace {

// Compared byte for byte, so the CRLF line ends and the padding between columns count as much as
// the words.
const std::string kHelp =
    "QUORVEX [/S:path] [/L:filespec] [/X:filespec] [/N] [/G] [/E-] [/F:mm/dd/yy]\r\n"
    "        [/T:mm/dd/yy] [/P] [/M-] [/I-] [/O-] [/S] [/R:filespec] [@cfgfile]\r\n"
    "\r\n"
    "/S:path     This is the path to your STATUS.DAT if it's not in the PATH.\r\n"
    "/L:filespec This is the path to your TELEMAIL.LOG if it's not in the PATH.\r\n"
    "/X:filespec This is the path to the skip listing.\r\n"
    "/N          Enable processing of NetMail bases.\r\n"
    "/G          Enable processing of GroupMail bases.\r\n"
    "/E-         Disable processing of EchoMail bases.\r\n"
    "/F:mm/dd/yy Mail traffic will be processed starting with this date.\r\n"
    "/T:mm/dd/yy Mail traffic will be processed up to and INCLUDING this date.\r\n"
    "/P          Tells Quorvex to delete the TELEMAIL.LOG when it is done.\r\n"
    "/M-         Disable generation of main report.\r\n"
    "/I-         Disable generation of \"no inbound mail\" report.\r\n"
    "/O-         Disable generation of \"no outbound mail\" report.\r\n"
    "/S          Strip Telegard color codes from message base names.\r\n"
    "/R:filespec This is the optional name and path of the report file.\r\n"
    "@cfgfile    Full name and path to a Quorvex configuration file.\r\n"
    "\r\n"
    "Case is ignored.  Parameters *MUST* be separated by a SPACE.\r\n";

TEST(Help, ShownForQuestionMarkAnywhereAndForHelpWords) {
  const std::vector<std::vector<std::string>> asks = {
      {"?"},
      {"/N", "/?"},
      // Seen inside a path too, and before the configuration file is looked for.
      {"@MISSING.CFG", "/R:C:\\REP?.TXT"},
      {"-H"},
      // A "?" inside an extension option's value is a path, not a question.
      {"--json=what?.json", "/?"},
  };
  for (const auto& params : asks) {
    SCOPED_TRACE(params.back());
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, params), ExitCode::HelpShown);
    // Equality with the short text also shows that the host options of the long help stay out and
    // that no message about MISSING.CFG is printed.
    EXPECT_EQ(h.output(), kHelp);
  }
}

TEST(Help, TheLongHelpAddsTheOptionsForTheHost) {
  for (const char* word : {"--help", "--HeLp"}) {
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, {"/E-", word}), ExitCode::HelpShown);
    const std::string out = h.output();
    ASSERT_EQ(out.substr(0, kHelp.size()), kHelp) << word;
    // The line break in front pins the option to the start of a line, and the blank after FILE
    // pins the end of its placeholder.
    EXPECT_NE(out.find("\r\n--json=FILE "), std::string::npos) << out;
    EXPECT_NE(out.find("\r\n--csv=FILE "), std::string::npos) << out;
    EXPECT_NE(out.find("\r\n--html=FILE "), std::string::npos) << out;
    for (const char* option : {"--post=DIR ", "--post-address=", "--post-area=", "--post-to=", "--post-dest=",
                               "--post-from=", "--post-subject=", "--post-origin=", "--post-password="}) {
      EXPECT_NE(out.find(std::string("\r\n") + option), std::string::npos) << option;
    }
  }
}

TEST(Help, VersionAloneIsAskedByTheExactWordAndHelpWins) {
  struct Case {
    std::vector<std::string> params;
    bool version;
  } cases[] = {
      {{"--version"}, true},        {{"/M-", "/I-", "/O-", "--Version"}, true},
      {{"--versions"}, false},      {{"/--version"}, false},
      {{"--version", "?"}, false},  {{"--json=what?.json", "--version"}, true},  // a "?" in a host path asks nothing
      {{"-h", "--version"}, false}, {{}, false},
  };
  for (const Case& c : cases) {
    // A false case says only that the kind is not Version; it does not tell help from an ordinary
    // run.
    EXPECT_EQ(readCommandLine(c.params).kind == CommandLine::Kind::Version, c.version)
        << (c.params.empty() ? "(none)" : c.params.back());
  }
}

TEST(Help, LookAlikesAndTextBeyond255AreNotSeen) {
  // At 300 characters the filler alone passes the 255 of the test's name, so the parameter after
  // it lies wholly beyond: neither the question mark nor the missing configuration file has an
  // effect.
  const std::string filler(300, 'A');
  const std::vector<std::vector<std::string>> runs = {
      {"h", "/-help"},
      {"--json=?", "--csv=/P/?"},
      {filler, "?"},
      {filler, "@MISSING.CFG"},
  };
  for (const auto& params : runs) {
    SCOPED_TRACE(params.back());
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, params), std::nullopt);
    EXPECT_EQ(h.output(), "");
  }
}

}  // namespace
}  // namespace qv::test
