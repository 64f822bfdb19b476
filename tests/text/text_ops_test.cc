/*
 * Pins the edge rules of the text helpers: the 255-character limit, positions that count from one,
 * and what out-of-range arguments give. Most cases sit in tables whose loops print the failing
 * input, so a new rule usually needs only a new row.
 */
#include "text/text_ops.h"

#include <gtest/gtest.h>

#include <string>

#include "text/short_text.h"

namespace qv {
namespace {

TEST(ShortText, KeepsTheFirstCharactersOfALongerValue) {
  ShortText<8> field("ABCDEFGHIJKL");
  EXPECT_EQ(field.view(), "ABCDEFGH");
  field.append("X");
  EXPECT_EQ(field.view(), "ABCDEFGH");
  ShortText<8> shorter("ABC");
  // Only what fits is added: three characters are held, so DEFGH goes in and IJ is dropped.
  shorter.append("DEFGHIJ");
  EXPECT_EQ(shorter.view(), "ABCDEFGH");
  EXPECT_FALSE(ShortText<8>("abc") == ShortText<8>("ABC"));
}

TEST(JoinText, CutsAt255) {
  std::string a(200, 'a'), b(200, 'b');
  std::string joined = joinText(a, b);
  ASSERT_EQ(joined.size(), 255u);
  EXPECT_EQ(joined, a + std::string(55, 'b'));
}

// Zero means not found, and an empty search text counts as not found too, unlike
// std::string::find.
TEST(FindText, PositionsCountFromOne) {
  EXPECT_EQ(findText("/S:", "X/S:C:\\TG"), 2u);
  EXPECT_EQ(findText("ab", "xxab ab"), 3u);
  EXPECT_EQ(findText("Q", "abc"), 0u);
  EXPECT_EQ(findText("", "abc"), 0u);
  EXPECT_EQ(findText("abcd", "abc"), 0u);
}

// An index below 1 is taken as 1 with the count unchanged, so 0,2 gives "ab" and not "a". A count
// past the end stops at the end.
TEST(CopyText, EdgeRules) {
  struct Case {
    long index, count;
    const char* expected;
  } cases[] = {
      {1, 3, "abc"}, {0, 2, "ab"}, {-4, 2, "ab"}, {3, 100, "cdef"}, {6, 1, "f"}, {7, 1, ""}, {1, -1, ""}, {2, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copyText("abcdef", c.index, c.count), c.expected) << c.index << "," << c.count;
  }
}

// Unlike copyText, an index below 1 changes nothing: -1,3 leaves the text whole, where copying
// from -4 starts at the first character.
TEST(DeleteText, EdgeRules) {
  struct Case {
    long index, count;
    const char* expected;
  } cases[] = {
      {1, 2, "cdef"},   {5, 10, "abcd"},   {0, 1, "abcdef"}, {-1, 3, "abcdef"},
      {3, 0, "abcdef"}, {3, -2, "abcdef"}, {7, 1, "abcdef"}, {6, 1, "abcde"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deleteText("abcdef", c.index, c.count), c.expected) << c.index << "," << c.count;
  }
}

TEST(UpperCase, OnlyAsciiLettersChange) {
  EXPECT_EQ(upperCase("c:\\tg\\Log-1.txt"), "C:\\TG\\LOG-1.TXT");
  // The brace and the backquote are the neighbours of z and a in ASCII, so they catch a range
  // check that is off by one.
  EXPECT_EQ(upperCase("\xe9\xe0z{}`~09"), "\xe9\xe0Z{}`~09");
  EXPECT_EQ(upperCase(std::string(300, 'a')), std::string(255, 'A'));
}

TEST(TrimBlanks, OnlySpaces) {
  EXPECT_EQ(trimBlanks("  a b  "), "a b");
  EXPECT_EQ(trimBlanks("    "), "");
  // A tab stops the trimming, so only the last space goes.
  EXPECT_EQ(trimBlanks("\ta\t "), "\ta\t");
}

TEST(RepeatChar, CountsFrom0To255) {
  EXPECT_EQ(repeatChar(0, '-'), "");
  EXPECT_EQ(repeatChar(3, '='), "===");
  EXPECT_EQ(repeatChar(-2, '='), "");
  EXPECT_EQ(repeatChar(400, '=').size(), 255u);
}

// Other characters are skipped, so "a1b2" is 12. A minus counts only before the first digit; a
// later or second one makes the result 0. Values are held to -32768 through 32767, and leading
// zeros do not count towards overflow.
TEST(NumericValue, DigitsOfTheWholeTextWithOneLeadingMinus) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"12", 12},       {" 7", 7},        {"#12", 12},        {"a1b2", 12},       {"-5", -5},
      {"1-2", 0},       {"", 0},          {"-", 0},           {"--5", 0},         {"x-y7", -7},
      {"32767", 32767}, {"99999", 32767}, {"-32768", -32768}, {"-99999", -32768}, {"00000000000000000042", 42},
      {"1X2", 12},      {"ALL", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(numericValue(c.text), c.expected) << c.text;
}

// The directory ends after the last backslash or colon, while a forward slash stays in the name.
// The extension starts at the first dot after that. The name keeps 8 characters and the extension
// 4 with its dot, so MONTHLYREPORT.TEXT gives MONTHLYR and .TEX.
TEST(SplitPath, DirNameAndExtension) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\TG\\TELEMAIL.LOG", "C:\\TG\\", "TELEMAIL", ".LOG"},
      {"C:\\TG", "C:\\", "TG", ""},
      {"LOGS\\", "LOGS\\", "", ""},
      {"A.B.C", "", "A", ".B.C"},
      {"C:FILE.TXT", "C:", "FILE", ".TXT"},
      {"MONTHLYREPORT.TEXT", "", "MONTHLYR", ".TEX"},
      {"C:\\LISTS/SKIP.TXT", "C:\\", "LISTS/SK", ".TXT"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    PathParts parts = splitPath(c.path);
    EXPECT_EQ(parts.dir, c.dir) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.ext, c.ext) << c.path;
  }
}

TEST(SplitPath, KeepsDeepHostDirectories) {
  std::string deep = "C:\\" + std::string(100, 'D') + "\\" + std::string(100, 'E') + "\\LOG.TXT";
  PathParts parts = splitPath(deep);
  // LOG.TXT is 7 characters, so the expected directory is the other 205, uncut.
  EXPECT_EQ(parts.dir, deep.substr(0, deep.size() - 7));
  EXPECT_EQ(parts.name, "LOG");
}

}  // namespace
}  // namespace qv
