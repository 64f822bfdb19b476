#include "log/stretch_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "log/mail_log_format.h"
#include "support/line_scan.h"
#include "support/window_scan.h"

namespace qv {
namespace {

using test::frontToBack;
using test::inStretches;
using test::LogAt;
using test::Outcome;

std::string header(int day, std::string_view month, int year) {
  char text[80];
  std::snprintf(text, sizeof text, "----------  Mon %02d %.3s %02d 08:23:16  Mail run started", day,
                std::string(month).c_str(), year);
  return text;
}

// Logs of every kind of line and line end, and of the things that tie a
// line to the ones before it: a CR whose LF comes next, a header that names
// no month (it keeps the month before it), lines longer than a stretch, a
// Ctrl-Z; read in stretches of a byte to a few hundred, by one to four
// threads, with and without a TO date that ends the window somewhere.
TEST(StretchScan, GivesWhatOneReaderFrontToBackGives) {
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Dec", "Xyz", "jan", ""};
  static constexpr std::string_view kNames[] = {"ABC", "LINUX52", "NET", "NOBASE", "abc", ""};
  static constexpr std::string_view kEnds[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r", "\r\r\n"};
  test::Draw draw(2000);

  int windowsEnded = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const std::string_view usualEnd = draw.next(3) == 0 ? "\n" : "\r\n";
    for (int n = 0, lines = 5 + static_cast<int>(draw.next(120)); n < lines; ++n) {
      std::string line;
      const unsigned kind = draw.next(100);
      if (kind < 35) {
        line = "  Inbound  (" + std::string(draw.pick(kNames)) + ") - " + std::to_string(draw.next(70000)) +
               " of 9 messages";
      } else if (kind < 65) {
        line =
            "  Outbound (" + std::string(draw.pick(kNames)) + "): " + std::to_string(draw.next(100)) + " of 9 messages";
      } else if (kind < 80) {
        line =
            header(1 + static_cast<int>(draw.next(31)), draw.pick(kMonths), 94 + static_cast<int>(draw.next(8)) % 100);
      } else if (kind < 85) {
        line = std::string(200 + draw.next(400), 'x') + "  Inbound  (ABC) - 1 of 1";
      } else {
        line = std::string(draw.next(40), ' ') + "Mail run ended";
      }
      text += line;
      text += draw.next(8) == 0 ? draw.pick(kEnds) : usualEnd;
    }
    if (draw.next(10) == 0) text.insert(draw.next(static_cast<unsigned>(text.size()) + 1), "\x1a");
    // The mail processor may be writing the last line.
    if (draw.next(3) == 0) {
      text.resize(text.size() - draw.next(std::min<unsigned>(40, static_cast<unsigned>(text.size()))));
    }
    const LogAt log(text);
    // Where a window opens: at the log's start, or at a line start within.
    std::uint64_t start = 0;
    if (draw.next(2) == 0) {
      const std::size_t lf = text.find('\n', draw.next(static_cast<unsigned>(text.size())));
      if (lf != std::string::npos) start = lf + 1;
    }
    const MailDate to = draw.next(2) == 0 ? MailDate{}
                                          : MailDate{static_cast<std::uint8_t>(1 + draw.next(12)),
                                                     static_cast<std::uint8_t>(1 + draw.next(28)),
                                                     static_cast<std::uint8_t>(94 + draw.next(6))};
    static constexpr std::size_t kBytes[] = {1, 2, 3, 16, 63, 64, 255, 256, 1000};
    const StretchPlan plan{1 + draw.next(4), draw.pick(kBytes), draw.next(4)};
    const FastPath path = test::runnablePaths().back();
    // A purging run's scan reads whole lines only.
    const bool whole = draw.next(2) == 0;
    const Outcome expected = frontToBack(log, start, to, path, TextReader::kDefaultBuffer, false, whole);
    const std::size_t readerBuffer = draw.next(2) == 0 ? 1 : TextReader::kDefaultBuffer;
    const Outcome got = inStretches(log, start, to, path, plan, readerBuffer, false, whole);
    ASSERT_EQ(got.describe(), expected.describe())
        << "round " << round << ", " << plan.threads << " threads, stretches of " << plan.bytes << ", " << plan.alone
        << " alone, reader's buffer " << readerBuffer << ", whole lines only " << whole;
    // Counted by day, both ways give what the careful scan gives line by line.
    const Outcome careful = test::carefulByDay(log, start, to, whole);
    ASSERT_EQ(frontToBack(log, start, to, path, readerBuffer, true, whole).describe(), careful.describe())
        << "round " << round << ", front to back by day, reader's buffer " << readerBuffer;
    ASSERT_EQ(inStretches(log, start, to, path, plan, readerBuffer, true, whole).describe(), careful.describe())
        << "round " << round << ", by day, " << plan.threads << " threads, stretches of " << plan.bytes << ", "
        << plan.alone << " alone, reader's buffer " << readerBuffer;
    windowsEnded += expected.part.endsWindow;
  }
  // A fair share of the windows ended at a TO date, so that way was tried.
  EXPECT_GT(windowsEnded, 40);
}

// Every stretch length up to a few lines, so that a stretch's border falls
// at every place of every kind of line and line end, the window's first
// line included.
TEST(StretchScan, BordersAtEveryPlace) {
  const std::string lines[] = {
      "  Inbound  (ABC) - 1 of 1\r\n",
      "  Outbound (NET): 2 of 2\n",
      "\r\n",
      header(2, "Jan", 95) + "\r",
      "  Inbound  (ABC) - 4 of 4\n\r",
      header(3, "Xyz", 95) + "\r\r\n",
      "  Inbound  (NET) - 8 of 8\r\n",
      "\n",
      "  Outbound (ABC): 16 of 16\r",
      "  Inbound  (ABC) - 32 of 32",
  };
  std::string text;
  for (const std::string& line : lines) text += line;
  for (const std::string& log : {text, text.substr(0, 60) + "\x1a" + text.substr(60)}) {
    for (const MailDate& to : {MailDate{}, MailDate{1, 2, 95}}) {
      for (const bool whole : {false, true}) {
        const LogAt at(log);
        const Outcome expected = frontToBack(at, 0, to, FastPath::Off, TextReader::kDefaultBuffer, false, whole);
        for (std::size_t bytes = 1; bytes <= log.size() + 1; ++bytes) {
          for (unsigned threads : {1U, 2U}) {
            EXPECT_EQ(inStretches(at, 0, to, test::runnablePaths().back(), {threads, bytes, threads - 1},
                                  TextReader::kDefaultBuffer, false, whole)
                          .describe(),
                      expected.describe())
                << "stretches of " << bytes << ", " << threads << " threads, TO " << int{to.day} << ", whole " << whole;
          }
        }
      }
    }
  }
}

// A purging run reads whole lines only: a last line the log's end cuts off
// (the mail processor is still writing it) is neither counted nor read, and
// the unread part begins at its first byte. A Ctrl-Z or a header past the
// TO date that ends the window before it leaves everything as it was; a
// run that does not purge counts it. Every way of reading agrees.
TEST(StretchScan, APurgingScanLeavesAnUnfinishedLastLineUnread) {
  const std::string first = header(1, "Dec", 94) + "\r\n  Inbound  (NET) - 2 of 2\r\n";
  const std::string unfinished = "  Inbound  (NET) - 5 of 5";
  struct Case {
    const char* what;
    std::string log;
    MailDate to;
    bool whole;
    std::int64_t netInbound;
    std::uint64_t unreadFrom;
  };
  const std::string late = header(3, "Dec", 94) + "\r\n";
  const std::vector<Case> cases = {
      {"cut off, purging", first + unfinished, {}, true, 2, first.size()},
      {"cut off, not purging", first + unfinished, {}, false, 7, (first + unfinished).size()},
      {"ended by a CR", first + unfinished + "\r", {}, true, 7, (first + unfinished).size() + 1},
      {"a Ctrl-Z ends it", first + unfinished + "\x1a", {}, true, 7, (first + unfinished).size() + 1},
      {"after a Ctrl-Z", first + "\x1a" + unfinished, {}, true, 2, first.size() + 1},
      {"after a header past TO", first + late + unfinished, {12, 2, 94}, true, 2, first.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LogAt log(c.log);
    const std::uint64_t start = header(1, "Dec", 94).size() + 2;
    const Outcome outcome = frontToBack(log, start, c.to, FastPath::Off, TextReader::kDefaultBuffer, false, c.whole);
    EXPECT_EQ(outcome.counts[6], c.netInbound);  // NET, the fourth entry
    EXPECT_EQ(outcome.part.unreadFrom, c.unreadFrom);
    for (const FastPath path : test::runnablePaths()) {
      for (std::size_t bytes : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
        EXPECT_EQ(
            inStretches(log, start, c.to, path, {2, bytes, 1}, TextReader::kDefaultBuffer, false, c.whole).describe(),
            outcome.describe());
      }
    }
    EXPECT_EQ(frontToBack(log, start, c.to, FastPath::Off, TextReader::kDefaultBuffer, true, c.whole).describe(),
              test::carefulByDay(log, start, c.to, c.whole).describe());
  }
}

// A day of traffic under its header, about 64 KiB.
std::string day(int date) {
  std::string text = header(date, "Dec", 94) + "\r\n";
  while (text.size() < std::size_t{64} * 1024) text += "  Inbound  (ABC) - 1 of 1 messages imported\r\n";
  return text;
}

// A window that a TO date ends early leaves the rest of a long log unread:
// a stretch is read only while few enough wait to be joined.
TEST(StretchScan, ReadsLittlePastTheWindowsEnd) {
  std::string text;
  for (int date = 1; date <= 28; ++date) text += day(date);  // 1.75 MiB
  const LogAt log(text);
  const MailDate to{12, 2, 94};  // the header of the 3rd ends the window at 128 KiB
  const StretchPlan plan{2, std::size_t{16} * 1024};
  const Outcome got = inStretches(log, 0, to, test::runnablePaths().back(), plan);
  EXPECT_EQ(got.describe(), frontToBack(log, 0, to, FastPath::Off).describe());
  EXPECT_TRUE(got.part.endsWindow);
  // The window's 128 KiB and the stretches the two threads may have taken
  // beyond it (four slots wait to be joined), with the tails of their lines.
  EXPECT_LT(log.handedOut(), 128 * 1024 + 6 * (16 * 1024 + 1024));
}

// A stretch that lies inside a long line holds no line start: it reads its
// own bytes and no further, so a log of one huge line costs what reading it
// twice costs, not a read to the line's end from every stretch.
TEST(StretchScan, ReadsALongLineOnlyOnce) {
  const std::string text = header(1, "Dec", 94) + "\r\n" + std::string(std::size_t{1} << 20, 'x') +
                           " (ABC) Inbound - 3 of 3\r\n  Inbound  (ABC) - 4 of 4\r\n";
  for (unsigned threads : {1U, 2U}) {
    const LogAt log(text);
    const Outcome got = inStretches(log, 0, {}, test::runnablePaths().back(), {threads, std::size_t{4} * 1024});
    EXPECT_EQ(got.describe(), frontToBack(log, 0, {}, FastPath::Off).describe());
    EXPECT_LT(log.handedOut(), 3 * text.size()) << threads << " threads";
  }
}

// A read that fails inside the window fails the window; one past its end,
// which a reader front to back would never have made, changes nothing.
TEST(StretchScan, ReadFailuresCountOnlyInsideTheWindow) {
  std::string text;
  for (int date = 1; date <= 8; ++date) text += day(date);
  const MailDate to{12, 4, 94};  // the header of the 5th, at 256 KiB, ends the window
  const std::uint64_t windowEnd = text.find(header(5, "Dec", 94));
  struct Case {
    const char* what;
    std::uint64_t failFrom;
    bool failed;
  } cases[] = {
      {"in the first stretch", 100, true},
      {"just before the ending header", windowEnd - 10, true},
      {"well past the window's end", windowEnd + std::uint64_t{200} * 1024, false},
  };
  for (const Case& c : cases) {
    for (unsigned threads : {1U, 2U, 4U}) {
      const LogAt log(text, c.failFrom);
      const Outcome got = inStretches(log, 0, to, test::runnablePaths().back(), {threads, std::size_t{8} * 1024});
      EXPECT_EQ(got.part.failed, c.failed) << c.what << ", " << threads << " threads";
      if (!c.failed) {
        EXPECT_EQ(got.describe(), frontToBack(LogAt(text), 0, to, FastPath::Off).describe()) << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace qv
