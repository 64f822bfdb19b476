#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "bbs/file_search.h"
#include "bbs/input_files.h"
#include "support/stage_harness.h"

namespace qv {
namespace {

using test::StageHarness;

std::string notFound(std::string_view name) { return "\r\nCan't find " + std::string(name) + "\r\n\r\n"; }

// searchFile ------------------------------------------------------------------

TEST(SearchFile, TriesTheNameAsWrittenThenEachDirectoryInOrder) {
  StageHarness h("BBS");
  h.dir.write("BBS/HERE.DAT", "x");
  h.dir.write("A/BOTH.DAT", "x");
  h.dir.write("B/BOTH.DAT", "x");
  h.dir.write("B/ONLYB.DAT", "x");
  h.dir.write("ROOT.DAT", "x");
  const platform::FileSystem& fs = h.ctx.fs;

  struct Case {
    std::string_view name, list, found;
  } cases[] = {
      {"HERE.DAT", "C:\\A;C:\\B", "HERE.DAT"},           // relative form kept
      {"BOTH.DAT", "C:\\A;C:\\B", "C:\\A\\BOTH.DAT"},    // first hit wins
      {"BOTH.DAT", "C:\\B\\;C:\\A", "C:\\B\\BOTH.DAT"},  // no second '\'
      {"ONLYB.DAT", "C:\\A;C:\\B", "C:\\B\\ONLYB.DAT"},
      {"HERE.DAT", "C:", "HERE.DAT"},
      {"ROOT.DAT", "C:", ""},                      // C: is the current directory
      {"ROOT.DAT", "C:\\A;;C:\\B", "\\ROOT.DAT"},  // an empty element is the root
      {"ROOT.DAT", "C:\\A;", ""},                  // a closing ';' adds no element
      {"ONLYB.DAT", "", ""},
      {"C:\\B\\ONLYB.DAT", "", "C:\\B\\ONLYB.DAT"},
      {"MISSING.DAT", "C:\\A;C:\\B;C:\\", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(searchFile(fs, c.name, c.list), c.found) << c.name << " in " << c.list;
  }
}

TEST(SearchFile, MatchesHostNamesIgnoringCaseAndSkipsDirectories) {
  StageHarness h;
  h.dir.write("data/status.dat", "x");
  h.dir.mkdir("DIR/STATUS.DAT");
  EXPECT_EQ(searchFile(h.ctx.fs, "STATUS.DAT", "C:\\DATA"), "C:\\DATA\\STATUS.DAT");
  EXPECT_EQ(searchFile(h.ctx.fs, "STATUS.DAT", "C:\\DIR"), "");
}

// locateInputFiles ------------------------------------------------------------

struct LocateFixture : ::testing::Test {
  StageHarness h{"BBS"};
  void SetUp() override { h.ctx.settings.logName = "TELEMAIL.LOG"; }
  std::optional<ExitCode> locate() {
    return h.run([&] { locateInputFiles(h.ctx); });
  }
};

TEST_F(LocateFixture, FindsBothFilesInTheCurrentDirectorySilently) {
  h.dir.write("BBS/STATUS.DAT", "s");
  h.dir.write("BBS/TELEMAIL.LOG", "l");
  EXPECT_EQ(locate(), std::nullopt);
  EXPECT_EQ(h.ctx.currentDrive.view(), "C:");
  EXPECT_EQ(h.ctx.settings.statusPath.view(), "C:\\BBS\\STATUS.DAT");
  EXPECT_EQ(h.ctx.settings.logDir.view(), "C:\\BBS\\");
  EXPECT_EQ(h.ctx.settings.logName.view(), "TELEMAIL.LOG");
  EXPECT_EQ(h.output(), "");
}

TEST_F(LocateFixture, CurrentDirectoryComesBeforePathAndPathIsSearchedInOrder) {
  h.reopen("BBS", h.dir.at("bin1") + ":" + h.dir.at("bin2"));
  h.dir.write("BBS/STATUS.DAT", "here");
  h.dir.write("bin1/STATUS.DAT", "path");
  h.dir.write("bin1/other.log", "l");  // host names in any case
  h.dir.write("bin2/TELEMAIL.LOG", "l");
  h.dir.write("bin2/OTHER.LOG", "l");

  EXPECT_EQ(locate(), std::nullopt);
  EXPECT_EQ(h.ctx.settings.statusPath.view(), "C:\\BBS\\STATUS.DAT");
  EXPECT_EQ(h.ctx.settings.logDir.view(), "C:\\BIN2\\");  // full path, upper case

  h.ctx.settings.statusPath = "";
  h.ctx.settings.logDir = "";
  h.ctx.settings.logName = "OTHER.LOG";
  std::remove(h.dir.at("BBS/STATUS.DAT").c_str());
  EXPECT_EQ(locate(), std::nullopt);
  EXPECT_EQ(h.ctx.settings.statusPath.view(), "C:\\BIN1\\STATUS.DAT");
  EXPECT_EQ(h.ctx.settings.logDir.view(), "C:\\BIN1\\");
}

TEST_F(LocateFixture, GivenDirectoriesAreTheOnlyPlacesLookedAt) {
  h.dir.write("STATUS.DAT", "root");
  h.dir.write("BBS/STATUS.DAT", "here");
  h.dir.write("BBS/TELEMAIL.LOG", "l");
  h.dir.write("MAIL/TELEMAIL.LOG", "l");

  struct Case {
    std::string_view statusDir, statusPath;
  } cases[] = {
      {"C:\\BBS", "C:\\BBS\\STATUS.DAT"},
      {"C:\\BBS\\", "C:\\BBS\\STATUS.DAT"},
      {"C:", "C:\\STATUS.DAT"},  // the root of C:, not its current directory
      {"C:\\", "C:\\STATUS.DAT"},
  };
  for (const Case& c : cases) {
    h.ctx.settings.statusPath = c.statusDir;
    h.ctx.settings.logDir = "C:\\MAIL\\";
    EXPECT_EQ(locate(), std::nullopt) << c.statusDir;
    EXPECT_EQ(h.ctx.settings.statusPath, c.statusPath) << c.statusDir;
    EXPECT_EQ(h.ctx.settings.logDir.view(), "C:\\MAIL\\");
  }
  EXPECT_EQ(h.output(), "");
}

TEST(LocateInputFiles, EachMissingFileEndsTheRunWithItsOwnCodeAndMessage) {
  struct Case {
    const char* what;
    std::function<void(StageHarness&)> setUp;
    ExitCode code;
    std::string shown;
  } cases[] = {
      {"no STATUS.DAT anywhere", [](StageHarness& h) { h.dir.write("BBS/TELEMAIL.LOG", "l"); },
       ExitCode::StatusNotFound, "STATUS.DAT"},
      {"given directory without it, though the current one has it",
       [](StageHarness& h) {
         h.dir.write("BBS/STATUS.DAT", "s");
         h.dir.write("BBS/TELEMAIL.LOG", "l");
         h.dir.mkdir("OTHER");
         h.ctx.settings.statusPath = "C:\\OTHER";
       },
       ExitCode::StatusNotFound, "STATUS.DAT"},
      {"statusPath naming the file itself",
       [](StageHarness& h) {
         h.dir.write("BBS/STATUS.DAT", "s");
         h.dir.write("BBS/TELEMAIL.LOG", "l");
         h.ctx.settings.statusPath = "C:\\BBS\\STATUS.DAT";
       },
       ExitCode::StatusNotFound, "STATUS.DAT"},
      {"a directory called STATUS.DAT",
       [](StageHarness& h) {
         h.dir.mkdir("BBS/STATUS.DAT");
         h.dir.write("BBS/TELEMAIL.LOG", "l");
       },
       ExitCode::StatusNotFound, "STATUS.DAT"},
      {"no log anywhere", [](StageHarness& h) { h.dir.write("BBS/STATUS.DAT", "s"); }, ExitCode::LogNotFound,
       "TELEMAIL.LOG"},
      {"log not in the given log directory",
       [](StageHarness& h) {
         h.dir.write("BBS/STATUS.DAT", "s");
         h.dir.write("BBS/TELEMAIL.LOG", "l");
         h.dir.mkdir("MAIL");
         h.ctx.settings.logDir = "C:\\MAIL\\";
       },
       ExitCode::LogNotFound, "C:\\MAIL\\TELEMAIL.LOG"},
      {"skip file missing",
       [](StageHarness& h) {
         h.dir.write("BBS/STATUS.DAT", "s");
         h.dir.write("BBS/TELEMAIL.LOG", "l");
         h.dir.write("SKIP.TXT", "at the root, not in the current directory");
         h.ctx.settings.skipPath = "SKIP.TXT";
       },
       ExitCode::SkipFileNotFound, "SKIP.TXT"},
      {"log and skip file both missing: only the log is reported",
       [](StageHarness& h) {
         h.dir.write("BBS/STATUS.DAT", "s");
         h.ctx.settings.skipPath = "SKIP.TXT";
       },
       ExitCode::LogNotFound, "TELEMAIL.LOG"},
  };
  for (const Case& c : cases) {
    StageHarness h("BBS");
    h.ctx.settings.logName = "TELEMAIL.LOG";
    c.setUp(h);
    EXPECT_EQ(h.run([&] { locateInputFiles(h.ctx); }), c.code) << c.what;
    EXPECT_EQ(h.output(), notFound(c.shown)) << c.what;
  }
}

TEST_F(LocateFixture, WithoutPathOnlyTheCurrentDirectoryIsSearched) {
  h.dir.write("STATUS.DAT", "at the root only");
  EXPECT_EQ(locate(), ExitCode::StatusNotFound);
}

TEST_F(LocateFixture, AnExistingSkipFileIsKeptAsWritten) {
  h.dir.write("BBS/STATUS.DAT", "s");
  h.dir.write("BBS/TELEMAIL.LOG", "l");
  h.dir.write("BBS/skip.txt", "LOCAL");
  h.ctx.settings.skipPath = "SKIP.TXT";
  EXPECT_EQ(locate(), std::nullopt);
  EXPECT_EQ(h.ctx.settings.skipPath.view(), "SKIP.TXT");
}

}  // namespace
}  // namespace qv
