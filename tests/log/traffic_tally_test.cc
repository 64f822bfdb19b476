/*
 * Exercises the counting of traffic lines one step at a time: reading a count from text, finding a
 * base by name, and adding a whole line to a table. Each test builds its own small table in
 * memory, so no log or reader is involved. The whole-line tests look at the counters left in the
 * table, which show both where a count went and that the other entries stayed untouched.
 */
#include "log/traffic_tally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/line_tally.h"

namespace qv {
namespace {

using test::lookupBase;
using test::tallyTrafficLine;

// Keeps the names in the order given, duplicates and empty names included, because the tests below
// depend on positions.
BaseTable tableOf(std::initializer_list<std::string_view> names) {
  BaseTable table;
  for (std::string_view name : names) {
    BaseEntry entry;
    entry.fileName = name;
    table.entries.push_back(entry);
  }
  return table;
}

TEST(ParseLineCount, AcceptsBlanksSignAndDigitsOnly) {
  struct Case {
    std::string text;
    // No value means the text is rejected, which differs from a count of zero: "-0" gives 0, while
    // "-5" gives nothing.
    std::optional<std::uint16_t> count;
  } cases[] = {
      {"12", 12},
      {" 12", 12},
      {"   12", 12},
      {"+12", 12},
      {"0", 0},
      {"-0", 0},
      {"-000", 0},
      {"007", 7},
      {"65535", 65535},
      {std::string(300, '0') + "42", 42},  // long runs of leading zeros are fine
      {"65536", std::nullopt},
      {"99999999999999999999999999999999", std::nullopt},  // never wraps into range
      {"-5", std::nullopt},
      {"-65535", std::nullopt},
      {"12 ", std::nullopt},
      {"1,200", std::nullopt},
      {"1.5", std::nullopt},
      {"12a", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"+ 1", std::nullopt},
      {"\t12", std::nullopt},  // only blanks lead
  };
  for (const Case& c : cases) EXPECT_EQ(parseLineCount(c.text), c.count) << '"' << c.text << '"';
}

TEST(LookupBase, FirstExactMatch) {
  // Results are positions counted from 1, with 0 for no match: "abc" is the fifth name and gives
  // 5, while "ABC" stops at 1 and never reaches the fourth.
  BaseTable table = tableOf({"ABC", "", "DEF", "ABC", "abc"});
  EXPECT_EQ(lookupBase(table, "ABC"), 1u);
  EXPECT_EQ(lookupBase(table, "abc"), 5u);
  EXPECT_EQ(lookupBase(table, "DEF"), 3u);
  EXPECT_EQ(lookupBase(table, ""), 2u);
  EXPECT_EQ(lookupBase(table, "Abc"), 0u);
  EXPECT_EQ(lookupBase(table, "ABC "), 0u);
  EXPECT_EQ(lookupBase(tableOf({"ABC"}), ""), 0u);
  EXPECT_EQ(lookupBase(BaseTable{}, "ABC"), 0u);
}

// A line naming both directions counts as inbound, whichever word comes first.
TEST(TallyTrafficLine, AddsEachLineToOneBaseInOneDirection) {
  struct Case {
    std::string line;
    std::int64_t abcIn, abcOut, longIn;
  } cases[] = {
      {"  Inbound  Sysop Chat (ABC) - 12 of 40 messages imported", 12, 0, 0},
      {"  Outbound Sysop Chat (ABC): 7 of 7 messages scanned", 0, 7, 0},
      {"  Inbound (abc) - 12 of 12", 0, 0, 0},  // case matters
      {"  Inbound (UNKNOWN) - 12 of 12", 0, 0, 0},
      {"  Inbound (ABCDEFGHIJ) - 9 of 9", 0, 0, 9},  // cut to 8 first
      {"  Inbound and Outbound (ABC) - 5 of 5", 5, 0, 0},
      {"  Outbound, Inbound (ABC) - 4 of 4", 4, 0, 0},
      {"  Tossed (ABC) - 4 of 4", 0, 0, 0},  // no direction
      {"  Purge Inbound (ABC) - 4 of 4", 0, 0, 0},
      {"  Inbound (ABC) - 12  of 12", 0, 0, 0},  // trailing blank in the count
      {"  Inbound (ABC) - +12 of 12", 12, 0, 0},
      {"  Inbound (ABC) - 65535 of 65535", 65535, 0, 0},
      {"  Inbound (ABC) - 65536 of 65536", 0, 0, 0},
      {"  Inbound (ABC) - -3 of 3", 0, 0, 0},
      {"  Inbound (ABC) - 0 of 0", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh table for each case keeps counts from adding up across lines, so the expected
    // numbers are those of one line alone.
    BaseTable table = tableOf({"ABC", "ABCDEFGH", "ABC"});
    tallyTrafficLine(table, c.line);
    EXPECT_EQ(table.entries[0].inbound, c.abcIn) << c.line;
    EXPECT_EQ(table.entries[0].outbound, c.abcOut) << c.line;
    EXPECT_EQ(table.entries[1].inbound, c.longIn) << c.line;
    EXPECT_EQ(table.entries[1].outbound, 0) << c.line;
    // The second ABC entry never gets anything: the first match takes it all.
    EXPECT_EQ(table.entries[2].inbound, 0) << c.line;
    EXPECT_EQ(table.entries[2].outbound, 0) << c.line;
  }
}

TEST(TallyTrafficLine, CountersGrowPastThirtyTwoBits) {
  BaseTable table = tableOf({"ABC"});
  // Starting at 2147483647 means that even one more message no longer fits in 32 bits.
  table.entries[0].inbound = std::numeric_limits<std::int32_t>::max();
  table.entries[0].outbound = std::numeric_limits<std::int32_t>::max();
  tallyTrafficLine(table, "Inbound (ABC) - 65535 of 65535");
  tallyTrafficLine(table, "Outbound (ABC): 1 of 1");
  // The limit is widened before the addition; as a plain int sum, the expected value itself would
  // overflow.
  EXPECT_EQ(table.entries[0].inbound, std::int64_t{std::numeric_limits<std::int32_t>::max()} + 65535);
  EXPECT_EQ(table.entries[0].outbound, std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1);
}

}  // namespace
}  // namespace qv
