/*
 * Checks how board records become the table of bases a run works on: colour codes are taken out of
 * names, types and skip entries decide which records enter, and an empty table ends the run. The
 * first tests call the single steps directly on values in memory. The last two write a BOARDS.DAT
 * into a harness directory and go the whole way, reading the table first and then requiring that
 * it holds something, with the console output compared as well.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bbs/base_selection.h"
#include "bbs/board_reader.h"
#include "bbs/display_name.h"
#include "board_files.h"
#include "support/stage_harness.h"

namespace qv {
namespace {

using boardgen::boardRecord;
using test::StageHarness;
using test::take;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

TEST(DisplayName, RemovesCodesAndFillsFortyVisibleColumns) {
  const std::string forty(40, 'x');
  struct Case {
    std::string name;
    bool stripColor;
    // The whole result, padding included. Codes that are kept take bytes but no columns:
    // ^3Sysop^5Chat has 13 bytes and 9 visible characters, so 31 blanks follow and the result is
    // 44 bytes long.
    std::string shown;
  } cases[] = {
      {"^3Sysop^5Chat", true, "SysopChat" + blanks(31)},
      {"^3Sysop^5Chat", false, "^3Sysop^5Chat" + blanks(31)},  // codes kept, not counted
      {std::string("\x03") + "4Red", true, "Red" + blanks(37)},
      {std::string("\x03") + "4Red", false, std::string("\x03") + "4Red" + blanks(37)},
      {"@1Chat", true, "Chat" + blanks(36)},
      {"@1Chat", false, "Chat" + blanks(36)},  // at-codes always go
      {"^^A", true, "A" + blanks(39)},
      {"@@X", false, "X" + blanks(39)},
      {"@^1Y", true, "1Y" + blanks(38)},      // "@^" is the at-code pair
      {"Chat^", true, "Chat^" + blanks(35)},  // a lone last code character stays
      {"Chat\x03", true, "Chat\x03" + blanks(35)},
      {"Chat@", false, "Chat@" + blanks(35)},
      {"", true, blanks(40)},
      {forty, false, forty},
      {"^1" + std::string(38, 'y'), false, "^1" + std::string(38, 'y') + blanks(2)},  // 42 in all
      {"@1" + std::string(38, 'y'), false, std::string(38, 'y') + blanks(2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(makeDisplayName(c.name, c.stripColor).view(), c.shown) << c.name << " strip=" << c.stripColor;
  }
}

TEST(DisplayName, EachStripRemovesOnlyItsOwnCodes) {
  // The literal is split after \x03 because a hex escape takes in every hex digit that follows,
  // and both 3 and d are hex digits.
  const std::string mixed = std::string("a^1b@2c\x03") + "3d";
  EXPECT_EQ(stripAtCodes(mixed), std::string("a^1bc\x03") + "3d");
  EXPECT_EQ(stripCaretCodes(mixed), "ab@2cd");
  EXPECT_EQ(stripCaretCodes("^"), "^");
  EXPECT_EQ(stripAtCodes(""), "");
}

TEST(TypeSelection, EachTypeAnswersToItsOwnSwitchOnly) {
  struct Case {
    bool net, echo, group;
    // One character for each entry of types below, in that order: "..x..." means that type 2 alone
    // is selected. Types 0, 4 and 255 stay out even with all three switches on.
    std::string selected;  // which of types 0..4 and 255 are selected
  } cases[] = {
      {false, true, false, "..x..."}, {true, false, false, ".x...."},  {false, false, true, "...x.."},
      {true, true, true, ".xxx.."},   {false, false, false, "......"},
  };
  const std::uint8_t types[] = {0, 1, 2, 3, 4, 255};
  for (const Case& c : cases) {
    BaseSelection s;
    s.netMail = c.net;
    s.echoMail = c.echo;
    s.groupMail = c.group;
    std::string got;
    for (std::uint8_t t : types) got += isTypeSelected(s, t) ? 'x' : '.';
    EXPECT_EQ(got, c.selected) << c.net << c.echo << c.group;
  }
}

TEST(AddBoard, AppendsSelectedBasesInOrderAndLeavesSkippedOnesOut) {
  BaseSelection selection;
  // Echo mail is not switched on here, yet type 2 records are expected in the table: it is on by
  // default, while group mail is off.
  selection.netMail = true;
  // "#2" means the record numbered 2, counting from 0, which is the third one; an entry without #
  // is compared with the file name.
  selection.skipList.entries = {"#2", "LOCAL"};
  selection.stripColor = true;
  const BoardRecord records[] = {
      decodeBoardRecord(boardRecord("^1Net", "NETMAIL", 1)),
      decodeBoardRecord(boardRecord("Group", "GROUP", 3)),  // type not enabled
      decodeBoardRecord(boardRecord("Echo", "ECHO2", 2)),   // skipped by number
      decodeBoardRecord(boardRecord("Local", "LOCAL", 2)),  // skipped by name
      decodeBoardRecord(boardRecord("Twin", "ECHO1", 2)),
      decodeBoardRecord(boardRecord("Twin again", "ECHO1", 2)),
  };
  long number = 0;
  BaseTable table;
  // The number goes up for records left out as well. Echo is therefore number 2 although Group
  // before it never enters the table, and skip entries keep pointing at positions in the file.
  for (const BoardRecord& r : records) addBoard(table, selection, r, number++);

  const auto& entries = table.entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].fileName.view(), "NETMAIL");
  EXPECT_EQ(entries[0].displayName.view(), "Net" + blanks(37));
  EXPECT_EQ(entries[1].fileName.view(), "ECHO1");
  // Two records with the same file name both stay; the table does not merge duplicates.
  EXPECT_EQ(entries[2].fileName.view(), "ECHO1");
  EXPECT_EQ(entries[2].displayName.view(), "Twin again" + blanks(30));
  for (const BaseEntry& e : entries) {
    EXPECT_EQ(e.inbound, 0);
    EXPECT_EQ(e.outbound, 0);
  }
}

// A large board: every selected base is in the table, and a skip entry
// after the 255th applies.
TEST(AddBoard, EveryBaseOfALargeBoardAndEverySkipEntryCount) {
  BaseSelection selection;
  // These 299 entries match no base, which puts the one that does match, B7, at place 300 in the
  // list.
  for (int n = 0; n < 299; ++n) selection.skipList.entries.push_back("NONE" + std::to_string(n));
  selection.skipList.entries.push_back("B7");
  BaseTable table;
  for (long n = 0; n < 300; ++n) {
    addBoard(table, selection, decodeBoardRecord(boardRecord("B", "B" + std::to_string(n), 2)), n);
  }
  ASSERT_EQ(table.entries.size(), 299u);
  // B0 to B6 keep their places and B7 is gone, so index 7 now holds B8 and 299 of the 300 bases
  // remain.
  EXPECT_EQ(table.entries[7].fileName.view(), "B8");
  EXPECT_EQ(table.entries.back().fileName.view(), "B299");
}

TEST(BaseTable, BuiltFromBoardsDatWithSkipList) {
  StageHarness h;
  h.dir.write("BOARDS.DAT", boardRecord("Net", "NETMAIL", 1) + boardRecord("Echo", "ECHO1", 2) +
                                boardRecord("Skip me", "ECHO2", 2) + boardRecord("@2Last", "ECHO3", 2));
  BaseSelection selection;
  // NETMAIL is number 0 and drops out by its type, ECHO2 is number 2 and drops out by this entry;
  // ECHO1 and ECHO3 are left.
  selection.skipList.entries = {"#2"};
  BaseTable table;
  auto code = h.run([&] {
    table = readBaseTable(h.console, h.fs(), "C:\\BOARDS.DAT", selection);
    take(requireSelectedBases(h.console, table));
  });
  EXPECT_EQ(code, std::nullopt);
  EXPECT_EQ(h.output(), "Reading C:\\BOARDS.DAT . . .\r\n");
  ASSERT_EQ(table.entries.size(), 2u);
  EXPECT_EQ(table.entries[0].fileName.view(), "ECHO1");
  EXPECT_EQ(table.entries[1].displayName.view(), "Last" + blanks(36));
}

TEST(BaseTable, NothingSelectedEndsTheRun) {
  // An empty BOARDS.DAT, and one whose only base is of a type not enabled.
  for (const std::string& boards : {std::string(), boardRecord("Net", "NETMAIL", 1)}) {
    // A fresh harness for each round, so that neither the file nor the output of the round before
    // is seen.
    StageHarness h;
    h.dir.write("BOARDS.DAT", boards);
    auto code = h.run([&] {
      // Reading succeeds in both rounds and merely yields an empty table; it is the check after it
      // that ends the run, so both give the same output.
      const BaseTable table = readBaseTable(h.console, h.fs(), "C:\\BOARDS.DAT", BaseSelection{});
      take(requireSelectedBases(h.console, table));
    });
    EXPECT_EQ(code, ExitCode::Aborted);
    EXPECT_EQ(h.output(), "Reading C:\\BOARDS.DAT . . .\r\nNothing to do!\r\n\r\n");
  }
}

}  // namespace
}  // namespace qv
