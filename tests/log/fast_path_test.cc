#include "log/fast_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/line_scan.h"
#include "support/log_builders.h"

namespace qv {
namespace {

using test::LogTally;
using test::pathName;
using test::runnablePaths;
using test::tallyLog;

constexpr std::string_view kHeader = "----------  Tue 01 Jun 99 08:23:16  Mail run started";

// The names the lines below use, a second ABC (never counted: the first
// one is), an empty name and names no file name can be.
BaseTable fastTable() { return test::tableOf({"ABC", "LINUX52", "ABCDEFGH", "ABC", "", "abc", "AB C", "A"}); }

// The same, filled to 255 entries with F1 to F247: most of the
// names F1 to F999 in a log then share a slot of the base index with some
// base's name, the first look at a slot does not settle it.
constexpr std::size_t kFullBoard = 255;

BaseTable fullTable() {
  BaseTable table = fastTable();
  for (int i = 1; table.entries.size() < kFullBoard; ++i) {
    BaseEntry entry;
    entry.fileName = "F" + std::to_string(i);
    table.entries.push_back(entry);
  }
  return table;
}

// A board of 510 bases, twice the 255 a DOS tosser knows.
BaseTable largeBoard() {
  BaseTable table = fullTable();
  for (int i = 1; table.entries.size() < 2 * kFullBoard; ++i) {
    BaseEntry entry;
    entry.fileName = "G" + std::to_string(i);
    table.entries.push_back(entry);
  }
  std::swap(table.entries.front(), table.entries.back());  // a named base's counter past row 255
  return table;
}

std::string joinLines(const std::vector<std::string_view>& lines, std::string_view end) {
  std::string text;
  for (std::string_view line : lines) text.append(line).append(end);
  return text;
}

TEST(FastPath, SettlesEveryLineItself) {
  const std::vector<std::string_view> lines = {
      kHeader,
      "  Inbound  (ABC) - 12 of 15 messages tossed",
      "  Outbound (LINUX52): 3 of 3 messages exported",
      "  Purge    (ABC) - 5 of 9 messages removed",
      "  Packed mail for 1:317/7 (crash), 5 packets",
      "  Mail run complete",
      "  Inbound  (ABCDEFGHIJ) - 7 of 7 messages tossed",  // the name is cut to 8
      "  Inbound  (NOBASE) - 9 of 9 messages tossed",
      kHeader,
      "  Outbound (ABC): 65535 of 65535 messages exported",
      "  Inbound  (ABC) - 00001 of 1 messages tossed",
  };
  for (std::string_view end : {"\r\n", "\n"}) {
    const std::string log = joinLines(lines, end);
    for (FastPath path : runnablePaths()) {
      SCOPED_TRACE(pathName(path) + (end == "\n" ? ", LF" : ", CR LF"));
      const LogTally tally = tallyLog(log, fastTable(), path);
      EXPECT_EQ(tally.inbound, (std::vector<std::int64_t>{12 + 1, 0, 7, 0, 0, 0, 0, 0}));
      EXPECT_EQ(tally.outbound, (std::vector<std::int64_t>{65535, 3, 0, 0, 0, 0, 0, 0}));
      EXPECT_EQ(tally.headers, (std::vector<std::string>{std::string(kHeader), std::string(kHeader)}));
      // The fast path leaves nothing to the careful way, headers included.
      EXPECT_EQ(tally.fastBytes, path == FastPath::Off ? 0 : log.size());
    }
  }
}

// Lines one step away from the usual shapes, and lines of other shapes:
// each must come out as the careful way has it.
TEST(FastPath, AgreesWithTheCarefulWayOnNearMisses) {
  const std::string padded = "  Inbound  (ABC) - 5 of 6 messages tossed";
  const std::string other = "  Outbound Sysop Chat (ABC): 5 of 6 messages scanned";
  // clang-format off
  const std::vector<std::string> nearMisses = {
      "  Inbound  (abc) - 5 of 6", "  Inbound  ( ABC ) - 5 of 6", "  Inbound  (AB C) - 5 of 6",
      "  Inbound  () - 5 of 6", "  Inbound  ( ) - 5 of 6", "  Inbound  (----------) - 5 of 6",
      "  Inbound  (ABC) - 5 of 6 ----------", "  Inbound  (ABC) --------- 5 of 6 -",
      "  Inbound  (ABC) - 5 of 6 Purge", "  Inbound  (ABC) - 5 of 6 P", "  Inbound  (ABC) - 5 of 6 Inbound I",
      "  Outbound (ABC): 5 of 6 Inbound", "  Outbound (ABC): 5 of 6 I", "  Outbound (ABC): 5 of 6 Purge",
      "  Inbound  (ABC) - 70000 of 70000", "  Inbound  (ABC) - 65535 of 1", "  Inbound  (ABC) - 65536 of 1",
      "  Inbound  (ABC) - 99999 of 1", "  Inbound  (ABC) - 000012 of 12", "  Inbound  (ABC) - 00012 of 12",
      "  Inbound  (ABC) - 0 of 0", "  Inbound  (ABC) - +5 of 6", "  Inbound  (ABC) - -5 of 6",
      "  Inbound  (ABC) - -0 of 6", "  Inbound  (ABC) -  5 of 6", "  Inbound  (ABC) - 5of 6",
      "  Inbound  (ABC) - 5 off", "  Inbound  (ABC) - 5 of", "  Inbound  (ABC) - 5 o", "  Inbound  (ABC) - 5 ",
      "  Inbound  (ABC) -5 of 6", "  Inbound  (ABC)- 5 of 6", "  Inbound  (ABC) - 5  of 6",
      "  Inbound  (ABC) - 5x of 6", "  Inbound  (ABC) - x5 of 6", "  Inbound  (ABC): 5 of 6",
      "  Outbound (ABC) : 5 of 6", "  Outbound (ABC):5 of 6", "  Outbound (ABC) - 5 of 6",
      "  Outbound (ABC): 5 of 6 (X)", "  Outbound (ABC)): 5 of 6", "  Outbound (ABC) -: 5 of 6",
      "  Inbound  (ABC) (X) - 5 of 6", "  Inbound  ((ABC) - 5 of 6", "  Inbound  (ABC)) - 5 of 6",
      "  Inbound  (AB)C) - 5 of 6", "  Inbound  (LINUX52) - 5 of 6", "  Inbound  (ABCDEFGHIJKLMNOPQRST) - 5 of 6",
      "  Inbound (ABC) - 5 of 6", "  inbound  (ABC) - 5 of 6", "  INBOUND  (ABC) - 5 of 6",
      "   Inbound  (ABC) - 5 of 6", " Outbound  (ABC): 5 of 6", "  Outbound  (ABC): 5 of 6",
      "  Purge    (ABC) - 5 of 6 Inbound", "  Purge    (ABC) ----------", "  Purge", "  Purge  ",
      "  Packed mail for 1:317/7 (crash), Inbound 5 of 6", "Inbound (ABC) of 7", "(ABC) - 5 of 6 Inbound",
      "  Inbound  (ABC) - 5 of 6 messages tossed" + std::string("\0\x01\xff\t", 4),
      "  Inbound  (A" + std::string("\0", 1) + "C) - 5 of 6", "  Inbound  (\xc4\xd6) - 5 of 6",
      padded + std::string(62 - padded.size(), '.'), padded + std::string(63 - padded.size(), '.'),
      padded + std::string(64 - padded.size(), '.'), padded + std::string(65 - padded.size(), '.'),
      padded + std::string(300, '.'), std::string(250, ' ') + padded, "", " ", ")", "(", "I", "O", "of",
      // Traffic lines of other shapes: markers in any order and column, up
      // to the longest line the reader keeps and past it.
      other, other + std::string(63 - other.size(), '.'), other + std::string(64 - other.size(), '.'),
      "  16:00:17  Tossed (ECHO024) - 201 of 201 messages Inbound", "16:00 (ABC): 4 of 5 Outbound",
      "+ 02 Dec 14:35:40 [23801] Inbound mail for area (ABC) - 70 of 70 tossed", "Outbound (ABC) - 3 of 3 Inbound",
      std::string(70, '=') + " Inbound (ABC) - 9 of 9", std::string(120, '[') + "(ABC) Outbound: 5 of 5",
      std::string(240, ' ') + "(A) - 1 of", std::string(200, '.') + "Inbound (ABC) - 12 of 12",
      std::string(244, '.') + "(ABC) - 7 of", std::string(245, '.') + "(ABC) - 7 of",
      std::string(238, '.') + "Inbound (ABC) - 7 of", std::string(247, '.') + "Inbound(", std::string(248, '.') + "Inbound(",
      "(ABC) - 7 of " + std::string(250, '-'), "(ABC) - 7 of 7 Inbound" + std::string(233, '-'),
      "(ABC) - 7 of 7 Inbound" + std::string(224, '.') + "----------",
      "(ABC) - 7 of 7 Inbound" + std::string(223, '.') + "----------",
      "(ABC) - 7 of 7 Inbound" + std::string(227, '.') + "Purge", "(ABC) - 7 of 7 Inbound" + std::string(228, '.') + "Purge",
      "Inbound (ABC) - 7 of 7 " + std::string(9, '-') + " " + std::string(9, '-'), "oof (ABC) ) - ): Inbound of"};
  // clang-format on
  for (const std::string& line : nearMisses) {
    for (std::string_view end : {"\r\n", "\n", "\r"}) {
      const std::string log = joinLines({kHeader, padded, line, padded, line}, end);
      const LogTally careful = tallyLog(log, fastTable(), FastPath::Off);
      for (FastPath path : runnablePaths()) {
        for (std::size_t buffer : {std::size_t{40}, std::size_t{97}, std::size_t{300}, TextReader::kDefaultBuffer}) {
          ASSERT_EQ(tallyLog(log, fastTable(), path, buffer), careful)
              << pathName(path) << ", buffer " << buffer << ": \"" << line << '"';
        }
      }
    }
  }
}

// Logs made of traffic lines of many shapes, their near misses, headers,
// long lines and odd bytes, with every kind of line end, read through
// buffers and reads of many sizes, so that lines and line ends fall across
// every boundary.
TEST(FastPath, AgreesWithTheCarefulWayOnRandomLogs) {
  // clang-format off
  static constexpr std::string_view kNames[] = {"ABC", "LINUX52", "ABCDEFGH", "ABCDEFGHI", "A", "abc", "AB C",
                                                " ABC", "", "NOBASE", "(X", "A)B", "----------", "Purge"};
  static constexpr std::string_view kCounts[] = {"0", "7", "12", "65535", "65536", "99999", "00012", "000012",
                                                 "+3", "-0", " 4", "", "x"};
  static constexpr std::string_view kPieces[] = {"(", ")", "-", "----------", "P", "Purge", "I", "Inbound",
                                                 "O", "Outbound", "of", ") -", "):", " ", "12", "ABC", "\t",
                                                 std::string_view("\0", 1)};
  static constexpr std::string_view kEnds[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r", "", "\r\r\n"};
  static constexpr std::string_view kPrefixes[] = {"", "  ", "16:00:17  ", "+ 02 Dec 14:35:40 [23801] ", "> 1:2/3 ",
                                                   "[node 2:250/1 packet 0A1B2C3D.PKT session 41 of the day] "};
  // clang-format on
  test::Draw draw(1999);
  auto name = [&] {
    return draw.next(3) == 0 ? "F" + std::to_string(draw.next(1000)) : std::string(draw.pick(kNames));
  };

  std::size_t allBytes = 0;
  std::size_t fastBytes = 0;
  for (int round = 0; round < 300; ++round) {
    std::string log;
    const std::string_view usualEnd = draw.next(4) == 0 ? "\n" : "\r\n";
    const std::string prefix = std::string(draw.pick(kPrefixes)) + std::string(draw.next(4) == 0 ? 60 : 0, '.');
    const bool wordLast = draw.next(2) == 0;
    for (int n = 0, lines = 20 + static_cast<int>(draw.next(200)); n < lines; ++n) {
      std::string line;
      const unsigned kind = draw.next(100);
      if (kind < 35) {
        line = wordLast ? prefix + "Tossed (" + name() + ") - " + std::string(draw.pick(kCounts)) + " of 9 Inbound"
                        : "  Inbound  (" + name() + ") - " + std::string(draw.pick(kCounts)) + " of 9 messages";
      } else if (kind < 65) {
        line = wordLast ? prefix + "Scanned (" + name() + "): " + std::string(draw.pick(kCounts)) + " of 9 Outbound"
                        : "  Outbound (" + name() + "): " + std::string(draw.pick(kCounts)) + " of 9 messages";
      } else if (kind < 70) {
        line = "  Purge    (" + std::string(draw.pick(kNames)) + ") - 3 of 9 messages removed";
      } else if (kind < 75) {
        line = std::string(kHeader);
      } else if (kind < 80) {
        line = std::string(55 + draw.next(260), 'x') + (draw.next(2) == 0 ? " Inbound (ABC) - 3 of 3" : "");
      } else {
        while (line.size() < draw.next(90)) line += draw.pick(kPieces);
      }
      // Now and then a piece anywhere in the line.
      if (draw.next(8) == 0) line.insert(draw.next(static_cast<unsigned>(line.size()) + 1), draw.pick(kPieces));
      log += line;
      log += draw.next(10) == 0 ? draw.pick(kEnds) : usualEnd;
    }
    // Now and then a Ctrl-Z, which ends the text wherever it stands.
    for (int z = 0; z < 2; ++z) {
      if (draw.next(20) == 0) log.insert(draw.next(static_cast<unsigned>(log.size()) + 1), "\x1a");
    }
    static constexpr std::size_t kBuffers[] = {1, 33, 64, 65, 200, 4096, TextReader::kDefaultBuffer};
    const std::size_t buffer = draw.pick(kBuffers);
    const std::size_t chunk = draw.next(3) == 0 ? 1 + draw.next(300) : std::size_t{1} << 20;
    // Past 255 bases the counters grow with the board: a base numbered
    // past what a one-byte entry could hold is counted all the same.
    const BaseTable table = round % 3 == 0 ? fastTable() : round % 3 == 1 ? fullTable() : largeBoard();
    const LogTally careful = tallyLog(log, table, FastPath::Off, buffer, chunk);
    for (FastPath path : runnablePaths()) {
      const LogTally fast = tallyLog(log, table, path, buffer, chunk);
      ASSERT_EQ(fast, careful) << pathName(path) << ", buffer " << buffer << ", reads of " << chunk << ", round "
                               << round;
      if (path == FastPath::Scalar && buffer >= 4096) fastBytes += fast.fastBytes;
    }
    if (buffer >= 4096) allBytes += log.size();
  }
  // The fast path took most of the bytes: the comparison above is about its
  // work, not only the careful way's.
  EXPECT_GT(fastBytes, allBytes / 2);
}

// Each kind of line end at every place of the first 64-byte words of the
// maps, and around the end of a block and of its maps, where a line's bits
// come from two words or a line is looked at with the next block's maps: an
// outbound line ends there, an inbound line and a header follow.
TEST(FastPath, AgreesWithTheCarefulWayOnLineEndsAtEveryPlace) {
  const std::string outbound = "  Outbound (ABC): 3 of 3 " + std::string(40, '.') + " Inbound";
  const std::string inbound = "  Inbound  (ABC) - 7 of 7";
  std::vector<std::size_t> places;
  for (std::size_t at = outbound.size(); at < 200; ++at) places.push_back(at);
  for (std::size_t at = 8192 - 300; at < 8192 + 400; at += 3) places.push_back(at);
  for (std::string_view end : {"\r", "\n", "\r\n", "\n\r", "\x1a"}) {
    for (std::size_t at : places) {
      // Short lines up to the outbound line, so that its line end stands at `at`.
      std::string log;
      while (log.size() < at - outbound.size()) {
        log += std::string(std::min<std::size_t>(at - outbound.size() - log.size() - 1, 40), 'y') + "\n";
      }
      log += outbound + std::string(end) + inbound + "\r\n" + std::string(kHeader) + "\r\n" + inbound + "\r\n";
      const LogTally careful = tallyLog(log, fastTable(), FastPath::Off);
      for (FastPath path : runnablePaths()) {
        ASSERT_EQ(tallyLog(log, fastTable(), path), careful) << pathName(path) << ", line end at " << at;
      }
    }
  }
}

// Headers, long lines and runs of empty lines of any length, each read with
// lines on both sides of it.
TEST(FastPath, AgreesWithTheCarefulWayOnRunsOfOddLines) {
  const std::string inbound = "  Inbound  (ABC) - 7 of 7\r\n";
  for (std::string_view odd : {"\n", "\r", "\r\n", "\r\r\n", "\n\r"}) {
    for (std::size_t run : {1U, 2U, 63U, 64U, 65U, 127U, 200U, 5000U, 9000U}) {
      std::string middle;
      for (std::size_t i = 0; i < run; ++i) middle += odd;
      for (const std::string& log :
           {inbound + middle + inbound, inbound + std::string(run, 'x') + std::string(odd) + inbound,
            inbound + std::string(run, '\0') + inbound}) {
        const LogTally careful = tallyLog(log, fastTable(), FastPath::Off);
        for (FastPath path : runnablePaths()) {
          ASSERT_EQ(tallyLog(log, fastTable(), path), careful) << pathName(path) << ", run of " << run;
        }
      }
    }
  }
}

// Where the fast path hands over: in front of the first line it leaves,
// having tallied every line before it, or right after a header it was told
// to stop at.
TEST(FastPath, StopsInFrontOfTheLinesItLeaves) {
  const std::string before = "  Inbound  (ABC) - 2 of 2\r\n  Mail run complete\r\n";
  struct Case {
    std::string rest;
    const char* what;
    std::size_t taken;  // past before
  } cases[] = {
      {"  Inbound  (ABC) - 4 of 4\r", "a CR as the last byte read", 0},
      {"  Inbound  (ABC) - 4 of 4", "a line without its end", 0},
      {std::string(10000, 'x'), "a long line without its end", 0},
      {"\x1a  Inbound  (ABC) - 4 of 4\r\n", "a Ctrl-Z", 0},
      {"  Inbound  (ABC) - 4 of 4\x1a\r\n", "a line ended by Ctrl-Z", 0},
      {std::string(300, 'x') + "\x1a\r\n", "a long line holding a Ctrl-Z", 0},
      {std::string(kHeader) + "\r\n  Inbound  (ABC) - 4 of 4\r\n", "a header that stops it", kHeader.size() + 2},
  };
  // Stops at every header.
  class Stop final : public LineSink {
   public:
    bool dateHeader(std::string_view /*line*/) override { return false; }
  };
  for (const Case& c : cases) {
    const std::string text = before + c.rest;
    const std::string buffer = text + std::string(TextReader::kReadAhead, '\0');
    for (FastPath path : runnablePaths()) {
      if (path == FastPath::Off) continue;
      const BaseTable bases = fastTable();
      const BaseIndex index = buildBaseIndex(bases);
      TrafficCounts counts(bases.entries.size());
      Stop stop;
      EXPECT_EQ(tallyLines(std::string_view(buffer.data(), text.size()), index, counts, stop, path),
                before.size() + c.taken)
          << pathName(path) << ": " << c.what;
      EXPECT_EQ(counts.inbound(1), 2) << pathName(path) << ": " << c.what;
    }
  }
}

}  // namespace
}  // namespace qv
