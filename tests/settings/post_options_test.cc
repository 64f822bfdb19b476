// The --post options and their configuration file keys: what they set, what
// they refuse, and which of the two wins.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fidonet/ftn_address.h"
#include "settings_probe.h"

namespace qv::test {
namespace {

// Joins the settings into one string, so that one comparison covers them together and a mismatch
// prints both sides in full. An address that is not set shows as "-", an empty text as nothing
// after its label.
std::string describePost(const fidonet::PostSettings& p) {
  auto address = [](const std::optional<fidonet::FtnAddress>& a) {
    return a ? fidonet::addressText(*a) : std::string("-");
  };
  return "dir=" + p.dir + " address=" + address(p.address) + " dest=" + address(p.destination) + " area=" + p.area +
         " to=" + p.toName + " from=" + p.fromName + " subject=" + p.subject + " origin=" + p.origin +
         " password=" + p.password;
}

struct PostCase {
  std::vector<std::string> params;
  std::string config;  // MY.CFG's text when params name it
  std::string post;    // describePost of the settings
};

// Each case must let the run go on. In the third, --post-address=3:3/3 replaces the key's "bad
// address", which is therefore not refused, and NET_STATS replaces LOCAL_STATS although its option
// stands before @my.cfg; the directory comes from POSTDIR, since no option gives one. In the
// first, the destination is typed with @fidonet but described as 2:250/0, without the domain.
TEST(PostOptions, OptionsAndKeysSetThePostOptionsWinning) {
  const std::vector<PostCase> cases = {
      {{"--post=out/in bound", "--post-address=2:250/10.3", "--post-dest=2:250/0@fidonet", "--post-area=STATS.ECHO",
        "--post-to=All Sysops", "--post-from=Stats Robot", "--post-subject=Weekly traffic; per base",
        "--post-origin=The Lost Byte, Leeds", "--post-password=Pw8chars"},
       "",
       "dir=out/in bound address=2:250/10.3 dest=2:250/0 area=STATS.ECHO to=All Sysops from=Stats Robot "
       "subject=Weekly traffic; per base origin=The Lost Byte, Leeds password=Pw8chars"},
      // Keys keep their values as written (not upper-cased); unknown keys change nothing.
      {{"@my.cfg"},
       "POSTDIR = /var/spool/ftn/in\r\npostaddress=1:2/3\r\nPOSTAREA=stats\r\nPOSTTO=Everyone\r\n"
       "POSTFROM=Board Robot\r\nPOSTSUBJECT=Mail figures\r\nPOSTORIGIN=Up all night\r\nPOSTDEST=1:2/4.7\r\n"
       "POSTPASSWORD=abc\r\nPOSTCOLOUR=red\r\n",
       "dir=/var/spool/ftn/in address=1:2/3 dest=1:2/4.7 area=stats to=Everyone from=Board Robot "
       "subject=Mail figures origin=Up all night password=abc"},
      // Options win over keys, whichever comes first on the command line.
      {{"--post-area=NET_STATS", "@my.cfg", "--post-address=3:3/3"},
       "POSTAREA=LOCAL_STATS\r\nPOSTADDRESS=bad address\r\nPOSTDIR=in\r\n",
       "dir=in address=3:3/3 dest=- area=NET_STATS to= from= subject= origin= password="},
      // A shared configuration file's keys without POSTDIR are kept, unused.
      {{"@my.cfg"}, "POSTAREA=STATS\r\n", "dir= address=- dest=- area=STATS to= from= subject= origin= password="},
  };
  for (const PostCase& c : cases) {
    SCOPED_TRACE(c.params.front());
    SettingsHarness h;
    // The file must be there before the stage runs, since @my.cfg is read during it. An empty
    // config stands for a case without a file.
    if (!c.config.empty()) h.dir.write("my.cfg", c.config);
    EXPECT_EQ(runSettings(h, c.params), std::nullopt) << h.output();
    EXPECT_EQ(describePost(h.settings.extensions.post), c.post);
  }
}

// config must be filled exactly when params name @my.cfg, because the test decides from config
// alone whether to expect the progress line. message leaves out that line and the closing line
// ends, which the test adds.
struct RefusedCase {
  std::vector<std::string> params;
  std::string config;
  std::string message;  // the lines before the empty one
};

// The two lines of a value an option or key cannot take.
std::string badValue(const std::string& name, const std::string& typed, const std::string& accepted) {
  // For an option, typed is the whole parameter, as in "--post-dest=2:250"; for a key it is the
  // value alone, as in "much too long" for POSTPASSWORD.
  return "Bad value for " + name + ": " + typed + "\r\n" + name + " takes " + accepted + ".";
}

// The length cases sit one past their limits: 75 characters for an area of at most 74, 9 for a
// password of 8, 36 for a recipient of 35, 72 for a subject of 71. Among the address cases are
// zone 0, node 70000 and a point left empty after its dot. A lone POSTAREA key passes in the test
// above, while --post-area without a post aborts here.
TEST(PostOptions, MalformedSettingsEndTheRunBeforeAnythingIsRead) {
  const std::string address = "an address Z:N/F or Z:N/F.P";
#ifdef _WIN32
  const std::string hostPath = "a path on this host";  // drive letters and backslashes are the host's own
#else
  // Outside Windows, the two values with a drive letter are refused with this text; on Windows
  // those cases are left out of the table.
  const std::string hostPath = "a path on this host, with no drive letter and no backslash";
#endif
  const std::vector<RefusedCase> cases = {
      {{"--post-address=2:250/10@fido.net"},
       "",
       badValue("--post-address", "--post-address=2:250/10@fido.net", address)},
      {{"--post-address=0:250/10"}, "", badValue("--post-address", "--post-address=0:250/10", address)},
      {{"--post-address=2:65535/1.1"}, "", badValue("--post-address", "--post-address=2:65535/1.1", address)},
      {{"--post-address=2:250/10."}, "", badValue("--post-address", "--post-address=2:250/10.", address)},
      {{"--post-dest=2:250"}, "", badValue("--post-dest", "--post-dest=2:250", address)},
      {{"--post-dest=2:250/70000"}, "", badValue("--post-dest", "--post-dest=2:250/70000", address)},
      {{"--post-area=STATS ECHO"},
       "",
       badValue("--post-area", "--post-area=STATS ECHO", "1 to 74 characters, no blank or control character")},
      {{"--post-area="},
       "",
       badValue("--post-area", "--post-area=", "1 to 74 characters, no blank or control character")},
      {{"--post-area=" + std::string(75, 'A')},
       "",
       badValue("--post-area", "--post-area=" + std::string(75, 'A'),
                "1 to 74 characters, no blank or control character")},
      {{"--post-password=123456789"},
       "",
       badValue("--post-password", "--post-password=123456789", "1 to 8 characters, no blank or control character")},
      {{"--post-to=" + std::string(36, 'x')},
       "",
       badValue("--post-to", "--post-to=" + std::string(36, 'x'), "1 to 35 characters, no control character")},
      {{"--post-subject=" + std::string(72, 's')},
       "",
       badValue("--post-subject", "--post-subject=" + std::string(72, 's'),
                "1 to 71 characters, no control character")},
      {{"--post-from=Tab\there"},
       "",
       badValue("--post-from", "--post-from=Tab\there", "1 to 35 characters, no control character")},
      {{"--post"}, "", badValue("--post", "--post", hostPath)},
#ifndef _WIN32
      {{"--post=C:\\TG\\OUT"}, "", badValue("--post", "--post=C:\\TG\\OUT", hostPath)},
#endif
      {{"--post-box=IN"}, "", "Unknown option: --post-box=IN"},
      {{"--post=IN"}, "", "Posting needs the board's address: --post-address=Z:N/F[.P] or POSTADDRESS"},
      {{"@my.cfg"}, "POSTDIR=IN\r\n", "Posting needs the board's address: --post-address=Z:N/F[.P] or POSTADDRESS"},
      {{"@my.cfg"},
       "POSTPASSWORD=much too long\r\n",
       badValue("POSTPASSWORD", "much too long", "1 to 8 characters, no blank or control character")},
#ifndef _WIN32
      {{"@my.cfg"}, "POSTDIR=D:\\OUT\r\n", badValue("POSTDIR", "D:\\OUT", hostPath)},
#endif
      // A post's details without the post would be quietly ignored.
      {{"--post-area=STATS", "/N"}, "", "Only a post (--post) takes this option: --post-area=STATS"},
      {{"@my.cfg", "--post-to=All"}, "POSTAREA=STATS\r\n", "Only a post (--post) takes this option: --post-to=All"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.message);
    SettingsHarness h;
    if (!c.config.empty()) h.dir.write("my.cfg", c.config);
    EXPECT_EQ(runSettings(h, c.params), ExitCode::Aborted);
    // The file is announced before the refusal, even when an option is at fault, as with
    // --post-to=All next to a lone POSTAREA. Its name shows in capitals though it was written as
    // my.cfg.
    const std::string progress = c.config.empty() ? "" : "Reading configuration file MY.CFG. . .\r\n";
    // Comparing the whole output shows that nothing follows the refusal but the end of its line
    // and an empty one.
    EXPECT_EQ(h.output(), progress + c.message + "\r\n\r\n");
  }
}

}  // namespace
}  // namespace qv::test
