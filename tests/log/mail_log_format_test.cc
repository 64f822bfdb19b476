#include "log/mail_log_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/draw.h"
#include "support/log_builders.h"
#include "text/text_ops.h"

namespace qv {
namespace {

using test::headerLine;

TEST(IsDateHeader, FindsTenHyphensAnywhere) {
  EXPECT_TRUE(isDateHeader(headerLine("05", "Jan", "95")));
  EXPECT_TRUE(isDateHeader("----------"));
  EXPECT_TRUE(isDateHeader("text -- then ------------ more"));
  EXPECT_TRUE(isDateHeader("(ABC) - 3 of 3 Inbound ----------"));  // a header whatever else it holds
  EXPECT_FALSE(isDateHeader("---------"));
  EXPECT_FALSE(isDateHeader("----- -----"));
  EXPECT_FALSE(isDateHeader("  Inbound (ABC) - 3 of 3 messages"));
  EXPECT_FALSE(isDateHeader(""));
}

TEST(ReadHeaderDate, TakesColumnsAndAppliesZeroFix) {
  struct Case {
    std::string line;
    std::string monthBefore;
    std::string day, month, year;
  } cases[] = {
      {headerLine("05", "Jan", "95"), "  ", "05", "01", "95"},
      {headerLine("31", "Dec", "99"), "  ", "31", "12", "99"},
      {headerLine(" 7", "Oct", " 0"), "  ", "07", "10", "00"},  // leading blank becomes 0
      {headerLine("7 ", "Nov", "94"), "  ", "7 ", "11", "94"},  // a blank in second place stays
      {headerLine("05", "JAN", "95"), "03", "05", "03", "95"},  // unknown month keeps the old one
      {headerLine("05", "jan", "95"), "12", "05", "12", "95"},
      {headerLine("05", "Xyz", "95"), "  ", "05", "0 ", "95"},      // two blanks become "0 "
      {headerLine("ab", "Mar", "cd"), "  ", "ab", "03", "cd"},      // non-digits are kept as they are
      {headerLine("05", "Janvier", "95"), "  ", "05", "01", "ie"},  // only 20-22 compared
      // Short lines: only the characters that are there.
      {"----------      12 Fe", "  ", "12", "0 ", ""},  // 21 chars: month cut short, no year
      {"----------      12 F", "04", "12", "04", ""},   // 20 chars
      {"----------      1", "  ", "1", "0 ", ""},       // 17 chars: one day character
      {"----------", "05", "", "05", ""},
      {"----------      12 Feb 9", "  ", "12", "02", "9"},  // 24 chars: one year character
  };
  for (const Case& c : cases) {
    HeaderDate date{"xx", c.monthBefore, "yy"};
    readHeaderDate(c.line, date);
    EXPECT_EQ(date.day.str(), c.day) << c.line;
    EXPECT_EQ(date.month.str(), c.month) << c.line;
    EXPECT_EQ(date.year.str(), c.year) << c.line;
  }
}

TEST(ReadHeaderDate, KnowsEveryMonth) {
  const char* expected[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};
  for (std::size_t m = 0; m < MonthNames.size(); ++m) {
    HeaderDate date;
    readHeaderDate(headerLine("01", MonthNames[m].substr(0, 3), "95"), date);
    EXPECT_EQ(date.month.str(), expected[m]) << MonthNames[m];
  }
}

TEST(SplitTrafficLine, RejectsLinesWithoutBothParenthesesOrWithPurge) {
  for (std::string_view line : {
           "  Inbound ABC - 12 of 12 messages",
           "  Inbound (ABC - 12 of 12 messages",
           "  Inbound ABC) - 12 of 12 messages",
           "  Purge (ABC) - 12 of 12 Inbound",
           "  Inbound (Purge) - 12 of 12",  // inside the parentheses too
           "",
       }) {
    EXPECT_FALSE(splitTrafficLine(line).has_value()) << line;
  }
  // PURGE in capitals is not the word.
  EXPECT_TRUE(splitTrafficLine("  Inbound (PURGE) - 1 of 1").has_value());
}

TEST(SplitTrafficLine, TakesNameDirectionAndCount) {
  using D = TrafficDirection;
  struct Case {
    std::string line;
    std::string name;
    D direction;
    std::string count;
  } cases[] = {
      // Real-looking lines.
      {"  Inbound  Sysop Chat Echo (SYSCHAT) - 12 of 40 messages imported", "SYSCHAT", D::Inbound, "12"},
      {"  Outbound Sysop Chat Echo (SYSCHAT): 7 of 7 messages scanned", "SYSCHAT", D::Outbound, "7"},
      {"  Bad packet from 1:2/3 (PKT00001) dropped", "PKT00001", D::None, ""},
      // Name: trimmed, cut to 8, empty when the parentheses are empty or reversed.
      {"Inbound (  ABC  ) - 1 of 1", "ABC", D::Inbound, "1"},
      {"Inbound (ABCDEFGHIJ) - 2 of 2", "ABCDEFGH", D::Inbound, "2"},
      {"Inbound ( ABCDEFGHIJ ) - 2 of 2", "ABCDEFGH", D::Inbound, "2"},
      {"Inbound ) - 3 of 3 (", "", D::Inbound, "3"},
      {"Inbound () - 3 of 3", "", D::Inbound, "3"},
      {"Inbound (abc) - 3 of 3", "abc", D::Inbound, "3"},  // case kept
      {"Inbound (A\tB) - 3 of 3", "A\tB", D::Inbound, "3"},
      // Direction: Inbound wins, searched everywhere, case-sensitive.
      {"Outbound then Inbound (ABC) - 4 of 4", "ABC", D::Inbound, "4"},
      {"Moved (Inbound) - 4 of 4", "Inbound", D::Inbound, "4"},
      {"INBOUND (ABC) - 4 of 4", "ABC", D::None, ""},
      {"OUTBOUND (ABC): 4 of 4", "ABC", D::None, ""},
      // Outbound prefers "):" over ") -"; inbound never looks at "):".
      {"Outbound (X) - 5 (ABC): 6 of 6", "X", D::Outbound, "6"},
      {"Inbound (X) - 5 (ABC): 6 of 6", "X", D::Inbound, "5 (ABC): 6"},
      {"Outbound (ABC): 6 of 6 (X) - 5", "ABC", D::Outbound, "6"},
      {"Outbound (ABC) - 5 of 5", "ABC", D::Outbound, "5"},
      {"Inbound (ABC): 6 of 6", "ABC", D::Inbound, "ound (ABC): 6"},  // no ") -": from column 4
      {"Out (ABC) 6 of 6 Outbound", "ABC", D::Outbound, " (ABC) 6"},
      // "of": the first one, wherever it stands.
      {"Inbound (ABC) - 12 messages", "ABC", D::Inbound, ""},
      {"Inbound (proof) - 12 of 12", "proof", D::Inbound, ""},  // "of" before the count
      {"Inbound of (ABC) - 12 of 12", "ABC", D::Inbound, ""},
      {"Inbound (ABC) - 12  of 12", "ABC", D::Inbound, "12 "},  // two blanks leave one
      {"Inbound (ABC) -12 of 12", "ABC", D::Inbound, "2"},      // the character after "-" is skipped
      {"Inbound (ABC) - of", "ABC", D::Inbound, ""},
      {"Inbound (ABC) -  of", "ABC", D::Inbound, ""},
      {"Inbound (ABC) -   of", "ABC", D::Inbound, " "},
  };
  for (const Case& c : cases) {
    std::optional<TrafficLine> t = splitTrafficLine(c.line);
    ASSERT_TRUE(t.has_value()) << c.line;
    EXPECT_EQ(std::string(t->name), c.name) << c.line;
    EXPECT_EQ(t->direction, c.direction) << c.line;
    EXPECT_EQ(std::string(t->count), c.count) << c.line;
  }
}

// A marker at the very end of a full 255-character line puts the count's
// first column past the line: the count is empty and nothing reads beyond.
TEST(SplitTrafficLine, MarkersAtTheEndOfAFullLine) {
  auto fullLine = [](std::string_view head, std::string_view tail) {
    std::string line(head);
    line.append(255 - head.size() - tail.size(), 'x');
    line.append(tail);
    EXPECT_EQ(line.size(), 255u);
    return line;
  };
  struct Case {
    std::string line;
    std::string count;
  } cases[] = {
      {fullLine("Inbound (ABC of", ") -"), ""},       // ") -" at 253: count would start at 257
      {fullLine("Inbound (ABC of", ") - "), ""},      // ") -" at 252: starts at 256
      {fullLine("Outbound (ABC of", "):"), ""},       // "):" at 254: starts at 257
      {fullLine("Outbound (ABC of", "): "), ""},      // "):" at 253: starts at 256
      {fullLine("Outbound (ABC) - 9 of", "):"), ""},  // "):" wins even then
      {fullLine("Inbound (ABC) - 9 of", ""), "9"},
  };
  for (const Case& c : cases) {
    std::optional<TrafficLine> t = splitTrafficLine(c.line);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(std::string(t->count), c.count) << c.line.substr(0, 30);
  }
}

// The classification written out plainly from the rules, with whole-text
// searches (columns from 1), for comparison with the scan's one-look version.
struct PlainResult {
  LineKind kind = LineKind::Other;
  std::string name;
  TrafficDirection direction = TrafficDirection::None;
  std::string count;
  bool operator==(const PlainResult&) const = default;
};

PlainResult plainClassify(std::string_view line) {
  line = line.substr(0, 255);
  PlainResult r;
  if (findText("----------", line) != 0) {
    r.kind = LineKind::DateHeader;
    return r;
  }
  long open = static_cast<long>(findText("(", line));
  long close = static_cast<long>(findText(")", line));
  if (open == 0 || close == 0 || findText("Purge", line) != 0) return r;
  r.kind = LineKind::Traffic;
  if (close > open + 1) r.name = std::string(trimBlanks(copyText(line, open + 1, close - open - 1))).substr(0, 8);
  if (findText("Inbound", line) != 0) {
    r.direction = TrafficDirection::Inbound;
  } else if (findText("Outbound", line) != 0) {
    r.direction = TrafficDirection::Outbound;
  } else {
    return r;
  }
  long f = static_cast<long>(findText("of", line));
  if (f == 0) return r;
  long e = f - 2;
  long s = static_cast<long>(findText(") -", line)) + 4;
  if (r.direction == TrafficDirection::Outbound && findText("):", line) != 0) {
    s = static_cast<long>(findText("):", line)) + 3;
  }
  if (e >= s) r.count = std::string(copyText(line, s, e - s + 1));
  return r;
}

PlainResult fastClassify(std::string_view line) {
  PlainResult r;
  TrafficLine traffic;
  r.kind = classifyLine(line, traffic);
  if (r.kind == LineKind::Traffic) {
    r.name = std::string(traffic.name);
    r.direction = traffic.direction;
    r.count = std::string(traffic.count);
  }
  // splitTrafficLine gives the same pieces once headers are ruled out.
  if (r.kind != LineKind::DateHeader) {
    std::optional<TrafficLine> split = splitTrafficLine(line);
    EXPECT_EQ(split.has_value(), r.kind == LineKind::Traffic) << line;
    if (split) {
      EXPECT_EQ(split->name, traffic.name) << line;
      EXPECT_EQ(split->count, traffic.count) << line;
    }
  }
  return r;
}

// Lines built from the grammar's own pieces (markers, near-misses, blanks,
// digits) in random order and of every length up to past 255, so that
// markers fall on every place of the sixteen-byte steps and line ends.
TEST(ClassifyLine, AgreesWithThePlainRulesOnMixedLines) {
  // clang-format off
  static constexpr std::string_view kPieces[] = {
      "(", ")", "-", "----------", "---------", "P", "Purge", "Purg", "PURGE", "I", "Inbound",
      "Inboun", "O", "Outbound", "Outboun", "o", "of", "f", ") -", ")-", "):", ") :", " ", "  ",
      "12", "65535", "+7", "-3", "ABC", "abc", "ABCDEFGHIJ", "x", "\t", std::string_view("\0", 1),
      "  Inbound  (ABC) - 12 of 40 messages", "  Outbound (ABC): 7 of 7 messages"};
  // clang-format on
  test::Draw draw(1994);
  std::size_t kinds[3] = {0, 0, 0};
  for (int i = 0; i < 60000; ++i) {
    std::string line;
    std::size_t target = draw.next(i % 10 == 0 ? 300 : 80);
    while (line.size() < target) line += draw.pick(kPieces);
    if (draw.next(3) == 0) line.resize(target);
    PlainResult fast = fastClassify(line);
    ASSERT_EQ(fast, plainClassify(line)) << '"' << line << '"';
    ++kinds[static_cast<int>(fast.kind)];
  }
  // The mix reaches every kind of line often enough to mean something.
  for (std::size_t count : kinds) EXPECT_GT(count, 3000u);
}

// Every marker at every column of a line of every length up to 255.
TEST(ClassifyLine, AgreesWithThePlainRulesAtEveryColumn) {
  const std::string markers[] = {"(", ")", "----------", "Purge", "Inbound", "Outbound", "of", ") -", "):"};
  const std::string base = "  Outbound (ABC) - 12 of 40 Inbound";
  for (std::size_t length : {15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 127u, 128u, 129u, 200u, 255u}) {
    for (const std::string& marker : markers) {
      for (std::size_t at = 0; at + marker.size() <= length; ++at) {
        std::string line(length, '.');
        line.replace(0, std::min(base.size(), length), base.substr(0, std::min(base.size(), length)));
        line.replace(at, marker.size(), marker);
        ASSERT_EQ(fastClassify(line), plainClassify(line)) << '"' << line << '"';
      }
    }
  }
}

}  // namespace
}  // namespace qv
