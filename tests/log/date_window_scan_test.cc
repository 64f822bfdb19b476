/*
 * Checks the scan that counts a mail log's traffic between a FROM and a TO date: which header
 * opens the window, what closes it, which lines count and what the console shows on failure. Each
 * test builds a log from header and traffic lines, runs the scan over it, mostly through ScanRun,
 * and then compares exit code, counts, period and output. The tests of windows and line ends
 * repeat each log over kWays, because splitting the text among threads must not change the
 * outcome. Dates go in month first but are compared as day/month/year texts.
 */
#include "log/date_window_scan.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "log/mail_log_format.h"
#include "support/faulty_file_system.h"
#include "support/log_builders.h"
#include "support/stage_harness.h"

namespace qv {
namespace {

using test::StageHarness;
using test::take;

using test::headerLine;

// Both numbers of the line are the same, so count is the expected figure whichever of the two is
// read. The name in parentheses ties the line to the one entry of abcTable().
std::string inbound(int count) {
  return "  Inbound  Sysop Chat (ABC) - " + std::to_string(count) + " of " + std::to_string(count) +
         " messages imported";
}

std::string outbound(int count) {
  return "  Outbound Sysop Chat (ABC): " + std::to_string(count) + " of " + std::to_string(count) + " messages scanned";
}

// The last line gets its end too, so these logs never stop in the middle of a line. An empty list
// gives an empty text.
std::string joinLines(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text.append(line).append(end);
  return text;
}

constexpr std::string_view kProcessing = "Processing C:\\TELEMAIL.LOG . . .";

// Front to back in one go, in stretches of a few bytes side by side, so
// that even a short log's headers, traffic lines and line ends fall on the
// borders of stretches, and day by day the careful way: every way must give
// the same outcome.
struct Way {
  ScanDetail detail;
  StretchPlan plan;
};
// The first row is also ScanRun's default. It has to stay a Totals run, because the day-by-day
// test relies on that default to show that no daily detail is kept.
constexpr Way kWays[] = {{ScanDetail::Totals, {1, 1}},
                         {ScanDetail::Totals, {2, 7}},
                         {ScanDetail::Totals, {3, 13}},
                         {ScanDetail::Totals, {4, 1}},
                         {ScanDetail::Daily, {4, 1}}};

// Labels failed expectations inside the loops. Daily is tested first, since its row also carries a
// plan of 4 threads that would otherwise be printed as the name.
std::string planName(const Way& way) {
  if (way.detail == ScanDetail::Daily) return "day by day";
  return way.plan.threads == 1
             ? "front to back"
             : std::to_string(way.plan.threads) + " threads, stretches of " + std::to_string(way.plan.bytes);
}

constexpr std::string_view kLogPath = "C:\\TELEMAIL.LOG";

BaseTable abcTable() { return test::tableOf({"ABC"}); }

// Joins the texts as the scan holds them, without padding or trimming, so a month that was not
// recognised shows up as "0 " in "05/0 /95".
std::string dayMonthYear(const HeaderDate& date) {
  return date.day.str() + "/" + date.month.str() + "/" + date.year.str();
}

// One scan of one log, done wholly in the constructor. code is empty when the scan ran through and
// holds the exit code when it ended the run, so tests check code before they trust result.
struct ScanRun {
  StageHarness h;
  std::optional<ExitCode> code;
  ScanResult result;

  // A date left at {} is all zeros and means no bound on that side.
  explicit ScanRun(const std::string& log, MailDate from = {}, MailDate to = {}, bool write = true,
                   const Way& way = kWays[0]) {
    // With write false the log does not exist in the directory, which gives the failure to open.
    if (write) h.dir.write("TELEMAIL.LOG", log);
    code = h.run([&] {
      result = take(scanMailLog(h.console, h.fs(), kLogPath, {from, to}, abcTable(), way.detail, false, way.plan));
    });
  }

  // The table has a single entry, so index 0 is ABC. at() throws if the scan left no entries,
  // instead of reading past the end.
  const BaseEntry& abc() const { return result.counted.entries.at(0); }
  std::string start() const { return dayMonthYear(result.period.start); }
  std::string end() const { return dayMonthYear(result.period.end); }
};

// Month comes first, as in headerLine. The fields are eight bits wide, which leaves room for the
// years 100 and 199 used below, while anything above 255 would wrap.
MailDate date(int month, int day, int year) {
  return {static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(year)};
}

TEST(ScanMailLog, CountsFromTheFirstHeaderToTheEndWithoutDates) {
  for (const Way& plan : kWays) {
    // Traffic ahead of the first header belongs to no section, so the 100 is left out. The Purge
    // line is not traffic either, although it holds both "(ABC)" and "Inbound". That leaves 2 + 4
    // = 6 inbound.
    ScanRun run(joinLines({"Log opened", inbound(100), headerLine(12, 10, 94), inbound(2), outbound(3),
                           "  Purge (ABC) - 50 of 50 Inbound", headerLine(12, 11, 94), inbound(4)}),
                {}, {}, true, plan);
    EXPECT_EQ(run.code, std::nullopt) << planName(plan);
    EXPECT_EQ(run.h.output(), std::string(kProcessing) + "\r\n") << planName(plan);
    EXPECT_EQ(run.abc().inbound, 6) << planName(plan);
    EXPECT_EQ(run.abc().outbound, 3) << planName(plan);
    EXPECT_EQ(run.start(), "10/12/94") << planName(plan);
    EXPECT_EQ(run.end(), "11/12/94") << planName(plan);
    EXPECT_EQ(run.result.end, WindowEnd::TextEnd) << planName(plan);
  }
}

// Each section's traffic is a power of two, so the inbound total tells
// exactly which sections the window took in.
TEST(ScanMailLog, DateWindow) {
  struct Section {
    std::string header;
    int count;
  };
  struct Case {
    const char* what;
    // Years from 90 up lie in the 1900s and those from 0 to 89 in the 2000s, so FROM 12/30/99 to
    // TO 1/1/1 spans three calendar years and takes in 2 + 4 + 8 = 14. A header of 89 is therefore
    // later than a TO of 95.
    MailDate from, to;
    std::vector<Section> sections;
    // For example, 6 can only be 2 + 4: the second and third sections were taken in and the first
    // and fourth were not.
    std::int64_t counted;
    // start is the date of the header that opened the window, not FROM. end is TO once a header
    // past TO has closed the window, and otherwise the last header's date: with TO 1/5/95 and
    // headers of January 4 and 6 it is "05/01/95". When the opening header is itself past TO, end
    // comes before start and nothing is counted.
    std::string start, end;
  } cases[] = {
      {"FROM only: a later year opens the window whatever its month",
       date(12, 15, 94),
       {},
       {{headerLine(12, 10, 94), 1}, {headerLine(1, 5, 95), 2}, {headerLine(1, 6, 95), 4}},
       6,
       "05/01/95",
       "06/01/95"},
      {"FROM met exactly, start header is the last header: the period ends on its date",
       date(12, 10, 94),
       {},
       {{headerLine(12, 9, 94), 1}, {headerLine(12, 10, 94), 2}},
       2,
       "10/12/94",
       "10/12/94"},
      {"TO only: a header dated TO goes on, the next one ends the window",
       {},
       date(12, 20, 94),
       {{headerLine(12, 19, 94), 1},
        {headerLine(12, 20, 94), 2},
        {headerLine(12, 21, 94), 4},
        {headerLine(12, 22, 94), 8}},
       3,
       "19/12/94",
       "20/12/94"},
      {"TO texts get their leading zero",
       {},
       date(1, 5, 95),
       {{headerLine(1, 4, 95), 1}, {headerLine(1, 6, 95), 2}},
       1,
       "04/01/95",
       "05/01/95"},
      {"both dates",
       date(12, 10, 94),
       date(12, 20, 94),
       {{headerLine(12, 1, 94), 1},
        {headerLine(12, 10, 94), 2},
        {headerLine(12, 15, 94), 4},
        {headerLine(12, 21, 94), 8}},
       6,
       "10/12/94",
       "20/12/94"},
      {"TO never reached: the last header ends the period",
       date(12, 10, 94),
       date(12, 31, 94),
       {{headerLine(12, 10, 94), 1}, {headerLine(12, 11, 94), 2}},
       3,
       "10/12/94",
       "11/12/94"},
      {"a window across 1999-2000",
       date(12, 30, 99),
       date(1, 1, 1),
       {{headerLine(12, 29, 99), 1},
        {headerLine(12, 30, 99), 2},
        {headerLine(1, 1, 0), 4},
        {headerLine(12, 31, 0), 8},
        {headerLine(1, 2, 1), 16}},
       14,
       "30/12/99",
       "01/01/01"},
      {"a TO date typed with year 100 (2000) ends the period in 00",
       {},
       date(1, 15, 100),
       {{headerLine(12, 30, 99), 1}, {headerLine(1, 14, 0), 2}, {headerLine(1, 16, 0), 4}},
       3,
       "30/12/99",
       "15/01/00"},
      {"TO in 1999 stops at the first header of 2000",
       {},
       date(12, 31, 99),
       {{headerLine(12, 30, 99), 1}, {headerLine(1, 1, 0), 2}, {headerLine(1, 2, 0), 4}},
       1,
       "30/12/99",
       "31/12/99"},
      {"FROM in 1990 opens at a later header of 1990",
       date(6, 1, 90),
       {},
       {{headerLine(5, 30, 90), 1}, {headerLine(6, 2, 90), 2}},
       2,
       "02/06/90",
       "02/06/90"},
      {"FROM in 1990 opens at a header of 1991",
       date(6, 1, 90),
       {},
       {{headerLine(1, 1, 91), 1}},
       1,
       "01/01/91",
       "01/01/91"},
      {"a header of 89 lies in 2089, past a TO in the nineties",
       {},
       date(12, 31, 95),
       {{headerLine(1, 1, 90), 1}, {headerLine(1, 1, 95), 2}, {headerLine(1, 1, 89), 4}},
       3,
       "01/01/90",
       "31/12/95"},
      {"a start header past TO opens an empty window",
       date(12, 1, 94),
       date(12, 5, 94),
       {{headerLine(12, 10, 94), 1}, {headerLine(12, 11, 94), 2}},
       0,
       "10/12/94",
       "05/12/94"},
      {"unrecognised months read as month 0 before any recognised one",
       {},
       {},
       {{headerLine("05", "JAN", "95"), 1}, {headerLine("06", "jan", "95"), 2}},
       3,
       "05/0 /95",
       "06/0 /95"},
      {"a header of month 0 lies before a FROM in its year",
       date(1, 5, 95),
       {},
       {{headerLine("05", "JAN", "95"), 1}, {headerLine(1, 6, 95), 2}},
       2,
       "06/01/95",
       "06/01/95"},
      {"an unrecognised month keeps the month of the header before it",
       date(1, 1, 95),
       {},
       {{headerLine(12, 30, 94), 1},
        {headerLine("02", "JAN", "95"), 2},
        {headerLine(1, 3, 95), 4},
        {headerLine("04", "Xxx", "95"), 8}},
       14,
       "02/12/95",
       "04/01/95"},
  };
  // The month cases depend on state carried from header to header, even from headers before the
  // window. "02 JAN 95" after a December header reads as 2 December 95, so it passes FROM 1/1/95
  // and opens the window. With no recognised month before it, the same kind of header has month 0
  // and lies before that year's dates.
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    for (const Section& s : c.sections) {
      lines.push_back(s.header);
      lines.push_back(inbound(s.count));
      // A line that is neither header nor traffic must change neither the counts nor the window.
      lines.push_back("  Nothing to say here");
    }
    for (const Way& plan : kWays) {
      ScanRun run(joinLines(lines), c.from, c.to, true, plan);
      // The parentheses make a std::string first; without them two character pointers would be
      // added, which does not compile.
      const std::string what = c.what + (", " + planName(plan));
      // An empty window is still a success: only a missing start header ends the run.
      EXPECT_EQ(run.code, std::nullopt) << what;
      EXPECT_EQ(run.abc().inbound, c.counted) << what;
      EXPECT_EQ(run.start(), c.start) << what;
      EXPECT_EQ(run.end(), c.end) << what;
      EXPECT_EQ(run.h.output(), std::string(kProcessing) + "\r\n") << what;
    }
  }
}

// A window needs a header to open it, so a log without one fails even when no FROM was given. The
// message shows FROM as typed, month first and without leading zeros: 0/0/0 when unset, and 199 in
// full.
TEST(ScanMailLog, StartDateNotFound) {
  struct Case {
    const char* what;
    std::string log;
    MailDate from;
    std::string message;
  } cases[] = {
      {"every header before FROM", joinLines({headerLine(11, 30, 99), inbound(5)}), date(12, 1, 99),
       "Start date 12/1/99 not found.  Aborting program . . ."},
      {"no header at all",
       joinLines({inbound(5), outbound(5)}),
       {},
       "Start date 0/0/0 not found.  Aborting program . . ."},
      {"an empty log", "", {}, "Start date 0/0/0 not found.  Aborting program . . ."},
      {"a year of three digits", joinLines({headerLine(1, 1, 95)}), date(1, 5, 199),
       "Start date 1/5/199 not found.  Aborting program . . ."},
  };
  for (const Case& c : cases) {
    ScanRun run(c.log, c.from);
    EXPECT_EQ(run.code, ExitCode::Aborted) << c.what;
    // The message follows the Processing text on the same line, unlike the I/O errors below, which
    // end that line first.
    EXPECT_EQ(run.h.output(), std::string(kProcessing) + c.message + "\r\n\r\n") << c.what;
  }
}

TEST(ScanMailLog, IoErrorsEndTheProcessingLine) {
  ScanRun missing("", {}, {}, /*write=*/false);
  EXPECT_EQ(missing.code, ExitCode::IoError);
  EXPECT_EQ(missing.h.output(), std::string(kProcessing) + "\r\n\r\nError opening C:\\TELEMAIL.LOG\r\n\r\n");

  // A directory is refused at the door.
  StageHarness dirHarness;
  dirHarness.dir.mkdir("TELEMAIL.LOG");
  EXPECT_EQ(dirHarness.run([&] { take(scanMailLog(dirHarness.console, dirHarness.fs(), kLogPath, {}, abcTable())); }),
            ExitCode::IoError);
  EXPECT_EQ(dirHarness.output(), std::string(kProcessing) + "\r\n\r\nError opening C:\\TELEMAIL.LOG\r\n\r\n");
}

// Opening succeeds here and only the reads fail, so the message says reading, not opening. The
// scan writes to a console of its own, so the output is taken from out and not from the harness.
TEST(ScanMailLog, ReadFailureEndsTheRun) {
  StageHarness h;
  h.dir.write("TELEMAIL.LOG", headerLine(12, 10, 94) + "\r\n" + inbound(1) + "\r\n");
  std::ostringstream out;
  Console console(out);
  test::FaultyFileSystem fs(h.fs(), std::string(kLogPath), test::FaultyFileSystem::Fault::FailReads);
  EXPECT_EQ(h.run([&] { take(scanMailLog(console, fs, kLogPath, {}, abcTable())); }), ExitCode::IoError);
  EXPECT_EQ(out.str(), std::string(kProcessing) + "\r\n\r\nError reading C:\\TELEMAIL.LOG\r\n\r\n");
}

TEST(ScanMailLog, TellsHowTheWindowEnded) {
  struct Case {
    const char* what;
    MailDate to;
    WindowEnd end;
  } cases[] = {
      {"the log's end", {}, WindowEnd::TextEnd},
      {"a header past TO", date(12, 10, 94), WindowEnd::HeaderPastTo},
      {"the start header past TO", date(12, 9, 94), WindowEnd::StartPastTo},
  };
  // With TO at December 10 the first header still opens the window and the second closes it. With
  // TO at December 9 the first header is already past it.
  const std::string log = joinLines({headerLine(12, 10, 94), inbound(1), headerLine(12, 11, 94), inbound(2)});
  for (const Case& c : cases) {
    for (const Way& plan : kWays) {
      ScanRun run(log, {}, c.to, true, plan);
      EXPECT_EQ(run.result.end, c.end) << c.what << ", " << planName(plan);
    }
  }
}

TEST(ScanMailLog, OddBytesAndLineEnds) {
  std::string longLine = std::string(250, ' ') + inbound(64);            // its count lies past column 255
  // Line feed, carriage return and the pair of them each end a line, and stray bytes after a count
  // do no harm. The 0x1A byte ends the text, so the 16 behind it is not counted, while the 8 just
  // before it is, even without a line end.
  std::string log = headerLine(12, 10, 94) + "\n" + inbound(1) + "\n" +  // Unix line ends
                    "  Inbound (ABC) - 2 of 2" + std::string("\0\x01\xff", 3) + "\r\n" + longLine + "\r\n" +
                    inbound(4) + "\r" + inbound(8) + "\x1a" + inbound(16) + "\r\n";
  for (const Way& plan : kWays) {
    ScanRun run(log, {}, {}, true, plan);
    EXPECT_EQ(run.code, std::nullopt) << planName(plan);
    EXPECT_EQ(run.abc().inbound, 1 + 2 + 4 + 8) << planName(plan);
  }
}

TEST(ScanMailLog, DayByDayEachSectionIsDatedByItsHeader) {
  const std::string log = joinLines({
      "Before the window: " + inbound(100),
      headerLine(12, 10, 94),
      inbound(1),
      outbound(2),
      "  Inbound  (OTHER) - 5 of 5 tossed",
      headerLine(12, 10, 94),
      inbound(4),  // a second mail run on the same day
      headerLine("11", "Xyz", "94"),
      inbound(8),  // an unknown month keeps December
      headerLine("31", "Apr", "94"),
      inbound(16),  // no such day: undated
      headerLine(12, 12, 94),
      "  Inbound  (OTHER) - 32 of 32 tossed",
      "  Outbound (NONAME): 0 of 0",
  });
  ScanRun run(log, {}, {}, true, {ScanDetail::Daily, {1, 1}});
  ASSERT_EQ(run.code, std::nullopt);
  // Each day holds one BaseCounts for each table entry, here just ABC as inbound and outbound. The
  // two runs of December 10 add up to 1 + 4 = 5, the impossible April 31 goes under the empty key,
  // and December 12 is present with zeros although only other names had traffic.
  const std::map<std::string, std::vector<BaseCounts>> days = {
      {"", {{16, 0}}}, {"1994-12-10", {{5, 2}}}, {"1994-12-11", {{8, 0}}}, {"1994-12-12", {{0, 0}}}};
  EXPECT_EQ(run.result.daily.days, days);
  // Names outside the table are summed over the whole window and not by day: 5 + 32 = 37 for
  // OTHER. NONAME is kept although its counts are zero.
  const std::map<std::string, BaseCounts> others = {{"NONAME", {0, 0}}, {"OTHER", {37, 0}}};
  EXPECT_EQ(run.result.daily.otherNames, others);
  // Undated traffic still belongs to the window, so the 16 is part of the total of 29.
  EXPECT_EQ(run.abc().inbound, 1 + 4 + 8 + 16);
  EXPECT_EQ(run.abc().outbound, 2);

  // Without the detail nothing of it is kept.
  ScanRun totals(log);
  EXPECT_TRUE(totals.result.daily.days.empty());
  EXPECT_TRUE(totals.result.daily.otherNames.empty());
}

}  // namespace
}  // namespace qv
