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
using test::take;

std::string notFound(std::string_view name) { return "\r\nCan't find " + std::string(name) + "\r\n\r\n"; }

// searchFile ------------------------------------------------------------------

TEST(SearchFile, TriesTheNameAsWrittenThenEachDirectoryInOrder) {
  StageHarness h("BBS");
  h.dir.write("BBS/HERE.DAT", "x");
  h.dir.write("A/BOTH.DAT", "x");
  h.dir.write("B/BOTH.DAT", "x");
  h.dir.write("B/ONLYB.DAT", "x");
  h.dir.write("ROOT.DAT", "x");
  const platform::FileSystem& fs = h.fs();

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
  EXPECT_EQ(searchFile(h.fs(), "STATUS.DAT", "C:\\DATA"), "C:\\DATA\\STATUS.DAT");
  EXPECT_EQ(searchFile(h.fs(), "STATUS.DAT", "C:\\DIR"), "");
}

// locateInputFiles ------------------------------------------------------------

// The names a run was given, as the settings hold them.
struct Names {
  std::string statusDir, logDir, logName = "TELEMAIL.LOG", skipPath;
  InputNames view() const { return {statusDir, logDir, logName, skipPath}; }
};

struct LocateFixture : ::testing::Test {
  StageHarness h{"BBS"};
  Names names;
  InputFiles files;
  std::optional<ExitCode> locate() {
    return h.run([&] { files = take(locateInputFiles(h.console, h.fs(), names.view())); });
  }
};

TEST_F(LocateFixture, FindsBothFilesInTheCurrentDirectorySilently) {
  h.dir.write("BBS/STATUS.DAT", "s");
  h.dir.write("BBS/TELEMAIL.LOG", "l");
  EXPECT_EQ(locate(), std::nullopt);
  EXPECT_EQ(files.statusPath.view(), "C:\\BBS\\STATUS.DAT");
  EXPECT_EQ(files.logPath.view(), "C:\\BBS\\TELEMAIL.LOG");
  EXPECT_EQ(h.output(), "");
}

TEST_F(LocateFixture, CurrentDirectoryComesBeforePathAndPathIsSearchedInOrder) {
#ifdef _WIN32
  const char* const separator = ";";  // the host's PATH separator
#else
  const char* const separator = ":";
#endif
  h.reopen("BBS", h.dir.at("bin1") + separator + h.dir.at("bin2"));
  h.dir.write("BBS/STATUS.DAT", "here");
  h.dir.write("bin1/STATUS.DAT", "path");
  h.dir.write("bin1/other.log", "l");  // host names in any case
  h.dir.write("bin2/TELEMAIL.LOG", "l");
  h.dir.write("bin2/OTHER.LOG", "l");

  EXPECT_EQ(locate(), std::nullopt);
  EXPECT_EQ(files.statusPath.view(), "C:\\BBS\\STATUS.DAT");
  EXPECT_EQ(files.logPath.view(), "C:\\BIN2\\TELEMAIL.LOG");  // full path, upper case

  names.logName = "OTHER.LOG";
  std::remove(h.dir.at("BBS/STATUS.DAT").c_str());
  EXPECT_EQ(locate(), std::nullopt);
  EXPECT_EQ(files.statusPath.view(), "C:\\BIN1\\STATUS.DAT");
  EXPECT_EQ(files.logPath.view(), "C:\\BIN1\\OTHER.LOG");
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
    names.statusDir = c.statusDir;
    names.logDir = "C:\\MAIL\\";
    EXPECT_EQ(locate(), std::nullopt) << c.statusDir;
    EXPECT_EQ(files.statusPath, c.statusPath) << c.statusDir;
    EXPECT_EQ(files.logPath.view(), "C:\\MAIL\\TELEMAIL.LOG");
  }
  EXPECT_EQ(h.output(), "");
}

TEST(LocateInputFiles, EachMissingFileEndsTheRunWithItsOwnCodeAndMessage) {
  struct Case {
    const char* what;
    std::function<void(StageHarness&, Names&)> setUp;
    ExitCode code;
    std::string shown;
  } cases[] = {
      {"no STATUS.DAT anywhere", [](StageHarness& h, Names&) { h.dir.write("BBS/TELEMAIL.LOG", "l"); },
       ExitCode::StatusNotFound, "STATUS.DAT"},
      {"given directory without it, though the current one has it",
       [](StageHarness& h, Names& names) {
         h.dir.write("BBS/STATUS.DAT", "s");
         h.dir.write("BBS/TELEMAIL.LOG", "l");
         h.dir.mkdir("OTHER");
         names.statusDir = "C:\\OTHER";
       },
       ExitCode::StatusNotFound, "STATUS.DAT"},
      {"statusPath naming the file itself",
       [](StageHarness& h, Names& names) {
         h.dir.write("BBS/STATUS.DAT", "s");
         h.dir.write("BBS/TELEMAIL.LOG", "l");
         names.statusDir = "C:\\BBS\\STATUS.DAT";
       },
       ExitCode::StatusNotFound, "STATUS.DAT"},
      {"a directory called STATUS.DAT",
       [](StageHarness& h, Names&) {
         h.dir.mkdir("BBS/STATUS.DAT");
         h.dir.write("BBS/TELEMAIL.LOG", "l");
       },
       ExitCode::StatusNotFound, "STATUS.DAT"},
      {"no log anywhere", [](StageHarness& h, Names&) { h.dir.write("BBS/STATUS.DAT", "s"); }, ExitCode::LogNotFound,
       "TELEMAIL.LOG"},
      {"log not in the given log directory",
       [](StageHarness& h, Names& names) {
         h.dir.write("BBS/STATUS.DAT", "s");
         h.dir.write("BBS/TELEMAIL.LOG", "l");
         h.dir.mkdir("MAIL");
         names.logDir = "C:\\MAIL\\";
       },
       ExitCode::LogNotFound, "C:\\MAIL\\TELEMAIL.LOG"},
      {"skip file missing",
       [](StageHarness& h, Names& names) {
         h.dir.write("BBS/STATUS.DAT", "s");
         h.dir.write("BBS/TELEMAIL.LOG", "l");
         h.dir.write("SKIP.TXT", "at the root, not in the current directory");
         names.skipPath = "SKIP.TXT";
       },
       ExitCode::SkipFileNotFound, "SKIP.TXT"},
      {"log and skip file both missing: only the log is reported",
       [](StageHarness& h, Names& names) {
         h.dir.write("BBS/STATUS.DAT", "s");
         names.skipPath = "SKIP.TXT";
       },
       ExitCode::LogNotFound, "TELEMAIL.LOG"},
  };
  for (const Case& c : cases) {
    StageHarness h("BBS");
    Names names;
    c.setUp(h, names);
    EXPECT_EQ(h.run([&] { take(locateInputFiles(h.console, h.fs(), names.view())); }), c.code) << c.what;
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
  names.skipPath = "SKIP.TXT";
  EXPECT_EQ(locate(), std::nullopt);
  EXPECT_EQ(files.skipPath.view(), "SKIP.TXT");
}

}  // namespace
}  // namespace qv
