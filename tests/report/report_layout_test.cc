/*
 * Compares the text of whole reports and of single parts with lines built by hand, so column
 * widths, padding and line ends all count. A table of bases goes in with a period, a board name
 * and skip flags; out come a centred heading, the main table with its totals, the lists of bases
 * without traffic, and a footer. The lists and the main table can each drop out without leaving a
 * gap.
 */
#include "report/report_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "core/version.h"

namespace qv {
namespace {

// Names must not exceed 40 characters: the subtraction is unsigned and would wrap round to a huge
// count.
std::string pad40(const std::string& name) { return name + std::string(40 - name.size(), ' '); }

void addBase(BaseTable& table, const std::string& name, std::int64_t in, std::int64_t out) {
  BaseEntry e;
  e.fileName = name.substr(0, 8);
  e.displayName = pad40(name);
  e.inbound = in;
  e.outbound = out;
  table.entries.push_back(e);
}

// Each date is given as day, month, year, but the heading prints the month first: 12/05/94 to
// 12/20/94.
const ReportPeriod kPeriod{{"05", "12", "94"}, {"20", "12", "94"}};
const std::string kFooter = "Report compiled by:  " + std::string(kProgramVersion) + "\r\n";

TEST(ReportLayout, AWholeReportTwiceTheSame) {
  // Local Chat is silent both ways and Net Admin only outbound, so the two lists differ: 1 of 3
  // and 2 of 3. The inbound total is 12 + 0 + 1234567 = 1234579.
  BaseTable counted;
  addBase(counted, "Fido Sysops", 12, 3);
  addBase(counted, "Local Chat", 0, 0);
  addBase(counted, "Net Admin", 1234567, 0);
  const std::string rule(79, '-');
  // One source line per report line.
  // clang-format off
  const std::string expected =
      std::string(33, ' ') + "The Lost Byte" + std::string(34, ' ') + "\r\n"
      "\r\n" +
      std::string(27, ' ') + "Network Mail Traffic Report\r\n" +
      std::string(30, ' ') + "12/05/94 to 12/20/94\r\n"
      "\r\n"
      "            Message Base Name               Inbound   Outbound\r\n" +
      rule + "\r\n" +
      pad40("Fido Sysops") + "         12          3\r\n" +
      pad40("Local Chat") + "          0          0\r\n" +
      pad40("Net Admin") + "    1234567          0\r\n" +
      rule + "\r\n"
      "Total" + std::string(36, ' ') + "   1234579          3\r\n"
      "\r\n" +
      rule + "\r\n"
      "Message Bases With No Inbound Traffic:\r\n"
      "\r\n" +
      pad40("Local Chat") + "\r\n"
      "\r\n"
      "Total:  1 of 3  (33.3%)\r\n"
      "\r\n" +
      rule + "\r\n"
      "Message Bases With No Outbound Traffic:\r\n"
      "\r\n" +
      pad40("Local Chat") + "\r\n" + pad40("Net Admin") + "\r\n"
      "\r\n"
      "Total:  2 of 3  (66.7%)\r\n"
      "\r\n" +
      kFooter +
      std::string(79, '=') + "\r\n";
  // clang-format on
  EXPECT_EQ(formatReport("The Lost Byte", kPeriod, counted, {}), expected);
  // Nothing is carried from one report to the next: the totals stay the same.
  EXPECT_EQ(formatReport("The Lost Byte", kPeriod, counted, {}), expected);
}

TEST(ReportLayout, SectionsFollowTheSkipFlagsAndTheTraffic) {
  BaseTable busy;
  // Traffic both ways keeps this base out of both lists, so with the main table skipped too,
  // nothing may stand between heading and footer.
  addBase(busy, "Busy", 5, 5);
  std::string text = formatReport("", kPeriod, busy, {.skipMain = true});
  // No table, no totals, no empty lists: the heading runs straight into the footer.
  EXPECT_NE(text.find("12/20/94\r\n\r\n" + kFooter), std::string::npos) << text;
  EXPECT_EQ(text.find("Total"), std::string::npos);

  BaseTable quiet;
  addBase(quiet, "Quiet", 0, 0);
  text = formatReport("", kPeriod, quiet, {.skipNoInbound = true});
  EXPECT_EQ(text.find("No Inbound"), std::string::npos);
  EXPECT_NE(text.find("No Outbound Traffic:\r\n\r\n" + pad40("Quiet") + "\r\n\r\nTotal:  1 of 1  (100.0%)"),
            std::string::npos);
}

// The name is centred in 80 columns, and an odd space goes to the right: 3 characters leave 77,
// split into 38 and 39. A name of 80 or more gets no padding and is not cut.
TEST(ReportLayout, CentringOfTheBoardName) {
  struct Case {
    std::size_t length, left, right;
  } cases[] = {{3, 38, 39}, {4, 38, 38}, {0, 40, 40}, {80, 0, 0}, {120, 0, 0}};
  for (const Case& c : cases) {
    BaseTable one;
    addBase(one, "A", 1, 1);
    std::string first = formatReport(std::string(c.length, 'N'), kPeriod, one, {});
    first = first.substr(0, first.find("\r\n"));
    EXPECT_EQ(first, std::string(c.left, ' ') + std::string(c.length, 'N') + std::string(c.right, ' ')) << c.length;
  }
}

TEST(ReportLayout, WideNumbersAndNamesAreWrittenWhole) {
  BaseTable table;
  BaseEntry wide;
  wide.fileName = "W";
  wide.displayName = "^3Colour^5Name" + std::string(30, ' ');  // 44 characters, codes kept
  wide.inbound = 9876543210;                                   // more than 32 bits
  wide.outbound = 1;
  table.entries.push_back(wide);
  std::string text = formatReport("", kPeriod, table, {});
  // The ten digits fill the number column exactly, leaving one space after the name. The longer
  // name pushes its own row four characters to the right, while the total row keeps its place.
  EXPECT_NE(text.find(wide.displayName.str() + " 9876543210          1\r\n"), std::string::npos);
  EXPECT_NE(text.find("Total" + std::string(36, ' ') + "9876543210          1\r\n"), std::string::npos);
}

TEST(Percent, RoundsHalfUpExactly) {
  // The exact ties are 1 of 16, which is 6.25, and 1 of 80, which is 1.25. They must go up to 6.3
  // and 1.3; rounding half to even would give 6.2 and 1.2.
  struct Case {
    std::uint64_t k, n;
    const char* text;
  } cases[] = {{1, 3, "33.3"},  {2, 3, "66.7"},  {1, 8, "12.5"},  {1, 16, "6.3"},     {1, 80, "1.3"},
               {1, 200, "0.5"}, {1, 255, "0.4"}, {3, 3, "100.0"}, {249, 250, "99.6"}, {1, 1, "100.0"}};
  for (const Case& c : cases) EXPECT_EQ(percentText(c.k, c.n), c.text) << c.k << " of " << c.n;
}

}  // namespace
}  // namespace qv
