#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>
#include <string>
#include <vector>

#include "settings_probe.h"

namespace qv::test {
namespace {

constexpr const char* kDefaults = "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=E";

struct SwitchCase {
  std::vector<std::string> params;
  std::string settings;
};

struct ConfigCase {
  std::string file;
  std::string settings;
};

TEST(ConfigFile, KeysAndWords) {
  const std::vector<ConfigCase> cases = {
      {"", kDefaults},
      {"; comments only\r\n;STATUSDIR=C:\\X\r\n", kDefaults},
      {"STATUSDIR = c:\\tg ; main board\r\n", "status=C:\\TG log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=E"},
      {"  statusdir=c:\\tg\r\nSTATUSDIR=C:\\TG2", "status=C:\\TG2 log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=E"},
      {"TMLOGDIR=C:\\TG\\LOGS\r\n", "status= log=C:\\TG\\|LOGS skip= report=QUOR.VEX flags=E"},
      {"TMLOGDIR=C:\\TG\\LOGS\\\r\n", "status= log=C:\\TG\\LOGS\\|TELEMAIL.LOG skip= report=QUOR.VEX flags=E"},
      {"REPORTDIR=c:\\reports\\\r\n", "status= log=|TELEMAIL.LOG skip= report=C:\\REPORTS\\QUOR.VEX flags=E"},
      {"SkipFile=c:\\tg\\skip.lst\r\n", "status= log=|TELEMAIL.LOG skip=C:\\TG\\SKIP.LST report=QUOR.VEX flags=E"},
      {"DONETMAIL=yes\r\nDOGROUPMAIL=True\r\nPURGELOG=ON\r\nSTRIPCOLOR=on\r\n",
       "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=NEGPS"},
      {"DONETMAIL=Y\r\nDOGROUPMAIL=1\r\nPURGELOG=\r\nSTRIPCOLOR=YES PLEASE\r\n", kDefaults},
      {"DOECHOMAIL=ENABLED\r\nDONETMAIL=ON\r\n", "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=N"},
      {"DOMAIN=no\r\nDONOINBOUND=FALSE\r\n", "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=EMI"},
      {"DONOOUTBOUND=Off\r\n", "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=EO"},
      // Only a negative word switches a section off; a later line switches it on again.
      {"DOMAIN=NO\r\nDOMAIN=YES\r\nDONOINBOUND=NO\r\nDONOINBOUND=\r\nDONOOUTBOUND=NO\r\nDONOOUTBOUND="
       "MAYBE\r\n",
       kDefaults},
      {"DONETMAIL=YES;=NO\r\n", "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=NE"},
      {"NOSUCHKEY=YES\r\n=C:\\X\r\nSTATUSDIR C:\\X\r\nDONETMAIL==YES\r\nSTATUS DIR=C:\\X\r\n", kDefaults},
      // A Windows editor's byte order mark opens the text: the first key still counts.
      {"\xEF\xBB\xBF"
       "DONETMAIL=YES\r\n",
       "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=NE"},
      // Unix line ends read as well; nothing after a Ctrl-Z is read.
      {"DONETMAIL=YES\nPURGELOG=YES\n\x1aSTATUSDIR=C:\\X\r\n",
       "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=NEP"},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.file);
    SettingsHarness h;
    h.dir.write("my.cfg", c.file);  // the upper-cased name still finds it
    EXPECT_EQ(runSettings(h, {"@my.cfg"}), std::nullopt);
    EXPECT_EQ(describe(h.settings), c.settings);
    EXPECT_EQ(h.output(), "Reading configuration file MY.CFG. . .\r\n");
  }
}

TEST(ConfigFile, SwitchesOverrideTheFileButCannotClearItsFlags) {
  SettingsHarness h;
  h.dir.write("BBS/NODE.CFG",
              "STATUSDIR=C:\\A\r\nSKIPFILE=C:\\SKIP.A\r\nDONETMAIL=YES\r\nDOECHOMAIL=NO\r\nPURGELOG=YES\r\n");
  EXPECT_EQ(runSettings(h, {"/S:C:\\B", "@c:\\bbs\\node.cfg", "/G"}), std::nullopt);
  EXPECT_EQ(describe(h.settings), "status=C:\\B log=|TELEMAIL.LOG skip=C:\\SKIP.A report=QUOR.VEX flags=NGP");
  EXPECT_EQ(h.output(), "Reading configuration file C:\\BBS\\NODE.CFG. . .\r\n");
}

TEST(ConfigFile, EchoMailOffInTheFileAloneIsRefused) {
  SettingsHarness h;
  h.dir.write("Q.CFG", "DOECHOMAIL=NO\r\n");
  EXPECT_EQ(runSettings(h, {"@Q.CFG"}), ExitCode::Aborted);
  EXPECT_EQ(h.output(),
            "Reading configuration file Q.CFG. . .\r\n"
            "\r\nYou can not disable processing of EchoMail, NetMail AND GroupMail!\r\n\r\n");
}

// The log setting in force is judged once the file and every switch are
// read: the file's name stands as typed, unless a switch names a log.
TEST(ConfigFile, ALogNameTheDosCutWouldChangeIsRefused) {
  const std::string reading = "Reading configuration file Q.CFG. . .\r\n";
  struct Case {
    std::vector<std::string> params;
    std::optional<ExitCode> code;
    std::string output;
  } cases[] = {
      {{"@Q.CFG"}, ExitCode::Aborted, reading + "\r\nNot a DOS file name: c:\\tg\\Telemail.Log.Old\r\n\r\n"},
      {{"@Q.CFG", "/L:C:\\TG\\TELEMAIL.LOG"}, std::nullopt, reading},
  };
  for (const Case& c : cases) {
    SettingsHarness h;
    h.dir.write("Q.CFG", "TMLOGDIR = c:\\tg\\Telemail.Log.Old \r\n");
    EXPECT_EQ(runSettings(h, c.params), c.code);
    EXPECT_EQ(h.output(), c.output);
  }
}

// The configuration file's path is a path: "/sysop" strips no colours and
// "/post" purges nothing. Switches in front of its "@", and in every other
// parameter, count as they always did.
TEST(ConfigFile, SwitchTextsAfterTheConfigurationFilesAtAreItsPath) {
  const std::string filler(300, 'A');
  const std::vector<SwitchCase> cases = {
      {{"@C:/sysop/post.cfg"}, "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=E"},
      {{"@cfg/net.cfg", "/G"}, "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=EG"},
      {{"/N/S@C:/sysop/post.cfg"}, "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=NES"},
      // A value switch in front of the "@" takes the whole parameter.
      {{"/R:C:\\X\\@Q.CFG"}, "status= log=|TELEMAIL.LOG skip= report=C:\\X\\@Q.CFG flags=E"},
      {{"/X:SKIP.LST@C:/NET/G.CFG"}, "status= log=|TELEMAIL.LOG skip=SKIP.LST@C:/NET/G.CFG report=QUOR.VEX flags=E"},
      // Only the "@" that names the file: a later one is any other text.
      {{"@Q.CFG", "/N@/P", "/X:C:\\LISTS/SKIP.TXT"},
       "status= log=|TELEMAIL.LOG skip=C:\\LISTS/SKIP.TXT report=QUOR.VEX flags=NEPS"},
      // An "@" past the 255th character names no file and hides nothing.
      {{filler, "@/P"}, "status= log=|TELEMAIL.LOG skip= report=QUOR.VEX flags=EP"},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.params.front().substr(0, 30));
    SettingsHarness h;
    for (const char* file : {"SYSOP/POST.CFG", "CFG/NET.CFG", "Q.CFG", "NET/G.CFG"}) h.dir.write(file, "");
    EXPECT_EQ(runSettings(h, c.params), std::nullopt) << h.output();
    EXPECT_EQ(describe(h.settings), c.settings);
  }
}

TEST(ConfigFile, InvalidReportDirectoryContinuesTheProgressLine) {
  SettingsHarness h;
  h.dir.write("Q.CFG", "REPORTDIR=Q:\\REP\\WEEK.TXT\r\n");
  EXPECT_EQ(runSettings(h, {"@Q.CFG"}), std::nullopt);
  EXPECT_EQ(h.settings.reportPath.str(), "WEEK.TXT");
  EXPECT_EQ(h.output(), "Reading configuration file Q.CFG. . .Invalid report directory specified.\r\n\r\n");
}

TEST(ConfigFile, MissingFileEndsWithCode8BeforeAnyProgressLine) {
  struct Case {
    std::vector<std::string> params;
    std::string name;
  };
  const std::vector<Case> cases = {
      {{"@none.cfg", "/N"}, "NONE.CFG"},
      {{"/R:C:\\@REP\\"}, "REP\\"},  // an '@' inside another parameter starts the name
      {{"@", "/N"}, ""},
      {{"/N", "@"}, ""},
      {{"@CFGDIR"}, "CFGDIR"},  // a directory of that name does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsHarness h;
    h.dir.mkdir("CFGDIR");
    EXPECT_EQ(runSettings(h, c.params), ExitCode::ConfigNotFound);
    EXPECT_EQ(h.output(), "Can't find configuration file " + c.name + "\r\n\r\n");
  }
}

TEST(ConfigFile, LongLinesAndBinaryBytesAreHarmless) {
  SettingsHarness h;
  std::string binary;
  for (int round = 0; round < 4000; ++round) {
    for (int b = 0; b < 256; ++b) {
      if (b != 26) binary += static_cast<char>(b);
    }
  }
  h.dir.write("BIG.CFG",
              "STATUSDIR=" + std::string(300, 'x') + "\r\nDONETMAIL=YES\r\n" + binary + "\r\nPURGELOG=YES\r\n");
  EXPECT_EQ(runSettings(h, {"@BIG.CFG"}), std::nullopt);
  // The 300-character line keeps its first 255 characters; the next line is read whole.
  EXPECT_EQ(h.settings.statusPath.str(), std::string(245, 'X'));
  EXPECT_TRUE(h.settings.doNetMail);
  EXPECT_TRUE(h.settings.purgeLog);
  EXPECT_EQ(h.output(), "Reading configuration file BIG.CFG. . .\r\n");
}

#ifndef _WIN32  // a socket and /proc/self/mem are POSIX's and Linux's
TEST(ConfigFile, FileThatCannotBeOpened) {
  // A socket is a directory entry that is no directory but refuses open(),
  // for root as well.
  SettingsHarness h;
  std::string host = h.dir.at("SOCK.CFG");
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(host.size(), sizeof(addr.sun_path));
  std::memcpy(addr.sun_path, host.c_str(), host.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  EXPECT_EQ(runSettings(h, {"@sock.cfg"}), ExitCode::IoError);
  ::close(fd);
  EXPECT_EQ(h.output(), "Reading configuration file SOCK.CFG. . .\r\n\r\nError opening SOCK.CFG\r\n\r\n");
}

TEST(ConfigFile, FileThatFailsToRead) {
  // Opens fine, but reading from its start fails with an I/O error.
  SettingsHarness h;
  ASSERT_EQ(::symlink("/proc/self/mem", h.dir.at("MEM.CFG").c_str()), 0);
  EXPECT_EQ(runSettings(h, {"@MEM.CFG"}), ExitCode::IoError);
  EXPECT_EQ(h.output(), "Reading configuration file MEM.CFG. . .\r\n\r\nError reading configuration file\r\n\r\n");
}
#endif

}  // namespace
}  // namespace qv::test
