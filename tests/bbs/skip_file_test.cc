#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bbs/skip_file.h"
#include "support/faulty_file_system.h"
#include "support/stage_harness.h"

namespace qv {
namespace {

using test::FaultyFileSystem;
using test::StageHarness;

std::vector<std::string> entriesOf(const SkipList& list) {
  std::vector<std::string> out;
  for (const auto& e : list.entries) out.push_back(e.str());
  return out;
}

TEST(LoadSkipList, TakesOneEntryPerMeaningfulLineCutToEight) {
  StageHarness h;
  h.dir.write("skip.txt",
              "; bases the sysop keeps to himself\r\n"
              "\r\n"
              "LOCAL     ; the local chat\r\n"
              "ABCDEFGHIJ\r\n"
              "   MY BASE   \r\n"
              "  ; only a remark after blanks\r\n"
              "#12\r\n"
              "echo1\n"
              "last");
  SkipList list;
  EXPECT_EQ(h.run([&] { list = loadSkipList(h.console, h.fs(), "SKIP.TXT"); }), std::nullopt);
  EXPECT_EQ(h.output(), "Reading skip file SKIP.TXT . . .\r\n");
  EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"LOCAL", "ABCDEFGH", "MY BASE", "#12", "echo1", "last"}));
}

TEST(LoadSkipList, AWindowsEditorsByteOrderMarkIsNoPartOfTheFirstEntry) {
  StageHarness h;
  h.dir.write("SKIP.TXT",
              "\xEF\xBB\xBF"
              "LOCAL\r\n#12\r\n");
  SkipList list;
  EXPECT_EQ(h.run([&] { list = loadSkipList(h.console, h.fs(), "SKIP.TXT"); }), std::nullopt);
  EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"LOCAL", "#12"}));
}

TEST(LoadSkipList, AFileWithoutEntriesStillShowsItsProgressLine) {
  const std::string endMarkFirst = std::string("\x1a") + "LOCAL\r\n";
  for (std::string_view content :
       {std::string_view(""), std::string_view("; nothing\r\n\r\n   \r\n;"), std::string_view(endMarkFirst)}) {
    StageHarness h;
    h.dir.write("SKIP.TXT", content);
    SkipList list;
    EXPECT_EQ(h.run([&] { list = loadSkipList(h.console, h.fs(), "SKIP.TXT"); }), std::nullopt);
    EXPECT_EQ(h.output(), "Reading skip file SKIP.TXT . . .\r\n");
    EXPECT_TRUE(list.entries.empty()) << content;
  }
}

TEST(LoadSkipList, DoesNothingWithoutASkipFile) {
  StageHarness h;
  SkipList list;
  EXPECT_EQ(h.run([&] { list = loadSkipList(h.console, h.fs(), ""); }), std::nullopt);
  EXPECT_EQ(h.output(), "");
  EXPECT_TRUE(list.entries.empty());
}

TEST(LoadSkipList, KeepsEveryEntryAndEmptyLinesDoNotCount) {
  StageHarness h;
  std::string content;
  for (int i = 1; i <= 300; ++i) content += "E" + std::to_string(i) + "\r\n\r\n;\r\n";
  h.dir.write("SKIP.TXT", content);
  SkipList list;
  EXPECT_EQ(h.run([&] { list = loadSkipList(h.console, h.fs(), "SKIP.TXT"); }), std::nullopt);
  ASSERT_EQ(list.entries.size(), 300u);
  EXPECT_EQ(list.entries.front().view(), "E1");
  EXPECT_EQ(list.entries.back().view(), "E300");
}

TEST(LoadSkipList, OpeningAndReadingFailuresEndTheRun) {
  struct Case {
    FaultyFileSystem::Fault fault;
    std::string_view operation;
  } cases[] = {{FaultyFileSystem::Fault::RefuseOpen, "opening"}, {FaultyFileSystem::Fault::FailReads, "reading"}};
  for (const Case& c : cases) {
    StageHarness h;
    h.dir.write("SKIP.TXT", "LOCAL\r\n");
    std::ostringstream out;
    Console console(out);
    FaultyFileSystem fs(h.fs(), "C:\\SKIP.TXT", c.fault);
    EXPECT_EQ(h.run([&] { loadSkipList(console, fs, "C:\\SKIP.TXT"); }), ExitCode::IoError) << c.operation;
    EXPECT_EQ(out.str(), "Reading skip file C:\\SKIP.TXT . . .\r\n\r\nError " + std::string(c.operation) +
                             " C:\\SKIP.TXT\r\n\r\n");
  }
}

TEST(IsSkipped, NumberEntriesNameBoardsAndOtherEntriesNameFiles) {
  struct Case {
    std::vector<std::string> entries;
    long boardNumber;
    std::string_view fileName;
    bool skipped;
  } cases[] = {
      {{}, 0, "LOCAL", false},
      {{"#0"}, 0, "ANY", true},
      {{"#12"}, 12, "ANY", true},
      {{"#12"}, 11, "ANY", false},
      {{"#"}, 0, "ANY", true},  // no digits: board 0
      {{"#ALL"}, 0, "ANY", true},
      {{"#ALL"}, 1, "ANY", false},
      {{"#1X2"}, 12, "ANY", true},   // the digits run together
      {{"#300"}, 300, "ANY", true},  // numbers go on past 255
      {{"#12"}, 0, "#12", false},    // a number entry never matches by name
      {{"ECHO1"}, 7, "ECHO1", true},
      {{"echo1"}, 7, "ECHO1", false},  // case counts
      {{"ECHO"}, 7, "ECHO1", false},   // whole names only
      {{"MY BASE"}, 7, "MY BASE", true},
      {{"#5", "LOCAL"}, 9, "LOCAL", true},
      {{"#5", "LOCAL"}, 5, "OTHER", true},
      {{"#5", "LOCAL"}, 9, "OTHER", false},
  };
  for (const Case& c : cases) {
    SkipList list;
    for (const std::string& e : c.entries) list.entries.emplace_back(e);
    EXPECT_EQ(isSkipped(list, c.boardNumber, c.fileName), c.skipped)
        << (c.entries.empty() ? "(none)" : c.entries[0]) << " / " << c.boardNumber << " " << c.fileName;
  }
}

}  // namespace
}  // namespace qv
