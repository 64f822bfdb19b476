#include "log/traffic_lane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/lane_scan.h"

namespace qv {
namespace {

using test::LogTally;
using test::runnableLanes;
using test::tallyLog;

constexpr std::string_view kHeader = "----------  Tue 01 Jun 99 08:23:16  Mail run started";

// The names the lines below use, a second ABC (never counted: the first
// one is), an empty name and names the usual shape cannot hold.
BaseTable laneTable() {
  BaseTable table;
  for (std::string_view name : {"ABC", "LINUX52", "ABCDEFGH", "ABC", "", "abc", "AB C", "A"}) {
    BaseEntry entry;
    entry.fileName = name;
    table.entries.push_back(entry);
  }
  return table;
}

// The same, filled to the lane's 255 entries with F1 to F247: most of the
// names F1 to F999 in a log then share a slot of the base index with some
// base's name, the first look at a slot does not settle it.
BaseTable fullTable() {
  BaseTable table = laneTable();
  for (int i = 1; table.entries.size() < kLaneBases; ++i) {
    BaseEntry entry;
    entry.fileName = "F" + std::to_string(i);
    table.entries.push_back(entry);
  }
  return table;
}

// More bases than the lane keeps counters for.
BaseTable largeBoard() {
  BaseTable table = fullTable();
  for (int i = 1; table.entries.size() < 2 * kLaneBases; ++i) {
    BaseEntry entry;
    entry.fileName = "G" + std::to_string(i);
    table.entries.push_back(entry);
  }
  std::swap(table.entries.front(), table.entries.back());  // a lane base's counter past the lane's rows
  return table;
}

std::string joinLines(const std::vector<std::string_view>& lines, std::string_view end) {
  std::string text;
  for (std::string_view line : lines) text.append(line).append(end);
  return text;
}

std::string laneName(LaneKind kind) {
  switch (kind) {
    case LaneKind::None:
      return "no lane";
    case LaneKind::Avx2:
      return "AVX2 lane";
    case LaneKind::Avx512:
      return "AVX-512 lane";
  }
  return "?";
}

TEST(TrafficLane, SettlesTheMailProcessorsLinesItself) {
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
    for (LaneKind kind : runnableLanes()) {
      SCOPED_TRACE(laneName(kind) + (end == "\n" ? ", LF" : ", CR LF"));
      const LogTally tally = tallyLog(log, laneTable(), kind);
      EXPECT_EQ(tally.inbound, (std::vector<std::int64_t>{12 + 1, 0, 7, 0, 0, 0, 0, 0}));
      EXPECT_EQ(tally.outbound, (std::vector<std::int64_t>{65535, 3, 0, 0, 0, 0, 0, 0}));
      EXPECT_EQ(tally.headers, (std::vector<std::string>{std::string(kHeader), std::string(kHeader)}));
      // Only the two headers are left to the careful path.
      const std::size_t headerBytes = 2 * (kHeader.size() + end.size());
      EXPECT_EQ(tally.laneBytes, kind == LaneKind::None ? 0 : log.size() - headerBytes);
    }
  }
}

// Lines one step away from the usual shapes: each must come out as the
// careful path has it, whichever way the lane takes it.
TEST(TrafficLane, AgreesWithTheCarefulPathOnNearMisses) {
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
      // Traffic lines of another shape, up to the lane's longest line.
      other, other + std::string(63 - other.size(), '.'), other + std::string(64 - other.size(), '.')};
  // clang-format on
  for (const std::string& line : nearMisses) {
    for (std::string_view end : {"\r\n", "\n", "\r"}) {
      const std::string log = joinLines({kHeader, padded, line, padded, line}, end);
      const LogTally careful = tallyLog(log, laneTable(), std::nullopt);
      for (LaneKind kind : runnableLanes()) {
        for (std::size_t buffer : {std::size_t{40}, std::size_t{97}, TextReader::kDefaultBuffer}) {
          ASSERT_EQ(tallyLog(log, laneTable(), kind, buffer), careful)
              << laneName(kind) << ", buffer " << buffer << ": \"" << line << '"';
        }
      }
    }
  }
}

// Logs made of the usual lines, their near misses, headers, long lines and
// odd bytes, with every kind of line end, read through buffers and reads of
// many sizes, so that lines and line ends fall across every boundary.
TEST(TrafficLane, AgreesWithTheCarefulPathOnRandomLogs) {
  // clang-format off
  static constexpr std::string_view kNames[] = {"ABC", "LINUX52", "ABCDEFGH", "ABCDEFGHI", "A", "abc", "AB C",
                                                " ABC", "", "NOBASE", "(X", "A)B", "----------", "Purge"};
  static constexpr std::string_view kCounts[] = {"0", "7", "12", "65535", "65536", "99999", "00012", "000012",
                                                 "+3", "-0", " 4", "", "x"};
  static constexpr std::string_view kPieces[] = {"(", ")", "-", "----------", "P", "Purge", "I", "Inbound",
                                                 "O", "Outbound", "of", ") -", "):", " ", "12", "ABC", "\t",
                                                 std::string_view("\0", 1)};
  static constexpr std::string_view kEnds[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r", ""};
  // clang-format on
  test::Draw draw(1999);
  auto name = [&] {
    return draw.next(3) == 0 ? "F" + std::to_string(draw.next(1000)) : std::string(draw.pick(kNames));
  };

  std::size_t allBytes = 0;
  std::size_t laneBytes = 0;
  for (int round = 0; round < 300; ++round) {
    std::string log;
    const std::string_view usualEnd = draw.next(4) == 0 ? "\n" : "\r\n";
    for (int n = 0, lines = 20 + static_cast<int>(draw.next(200)); n < lines; ++n) {
      std::string line;
      const unsigned kind = draw.next(100);
      if (kind < 35) {
        line = "  Inbound  (" + name() + ") - " + std::string(draw.pick(kCounts)) + " of 9 messages";
      } else if (kind < 65) {
        line = "  Outbound (" + name() + "): " + std::string(draw.pick(kCounts)) + " of 9 messages";
      } else if (kind < 70) {
        line = "  Purge    (" + std::string(draw.pick(kNames)) + ") - 3 of 9 messages removed";
      } else if (kind < 75) {
        line = std::string(kHeader);
      } else if (kind < 80) {
        line = std::string(55 + draw.next(20), 'x');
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
    // A board beyond the lane's counters is counted the careful way alone.
    const BaseTable table = round % 3 == 0 ? laneTable() : round % 3 == 1 ? fullTable() : largeBoard();
    const LogTally careful = tallyLog(log, table, std::nullopt, buffer, chunk);
    for (LaneKind kind : runnableLanes()) {
      const LogTally fast = tallyLog(log, table, kind, buffer, chunk);
      ASSERT_EQ(fast, careful) << laneName(kind) << ", buffer " << buffer << ", reads of " << chunk << ", round "
                               << round;
      if (kind == runnableLanes().back() && buffer >= 4096) laneBytes += fast.laneBytes;
    }
    if (buffer >= 4096) allBytes += log.size();
  }
  // The lane, where this processor has one, took a fair share of the bytes:
  // the comparison above is about its work, not only the careful path's.
  if (runnableLanes().back() != LaneKind::None) {
    EXPECT_GT(laneBytes, allBytes / 4);
  }
}

// Each kind of line end at every place of the first 64-byte words of a
// stretch, where the lane carries what it found from one word to the next:
// an outbound line ends there, an inbound line follows.
TEST(TrafficLane, AgreesWithTheCarefulPathOnLineEndsAtEveryPlace) {
  const std::string outbound = "  Outbound (ABC): 3 of 3";
  const std::string inbound = "  Inbound  (ABC) - 7 of 7";
  for (std::string_view end : {"\r", "\n", "\r\n", "\n\r", "\x1a"}) {
    for (std::size_t at = outbound.size(); at < 200; ++at) {
      // Short lines up to the outbound line, so that its line end stands at `at`.
      std::string log;
      while (log.size() < at - outbound.size()) {
        log += std::string(std::min<std::size_t>(at - outbound.size() - log.size() - 1, 40), 'y') + "\n";
      }
      log += outbound + std::string(end) + inbound + "\r\n" + inbound + "\r\n";
      const LogTally careful = tallyLog(log, laneTable(), std::nullopt);
      for (LaneKind kind : runnableLanes()) {
        ASSERT_EQ(tallyLog(log, laneTable(), kind), careful) << laneName(kind) << ", line end at " << at;
      }
    }
  }
}

// Where the lane hands over: in front of the first line it leaves, having
// tallied every line before it.
TEST(TrafficLane, StopsInFrontOfTheLinesItLeaves) {
  const std::string before = "  Inbound  (ABC) - 2 of 2\r\n  Mail run complete\r\n";
  struct Case {
    std::string rest;
    const char* what;
  } cases[] = {
      {std::string(kHeader) + "\r\n  Inbound  (ABC) - 4 of 4\r\n", "a date header"},
      {"  Inbound  (ABC) - 4 of 4 " + std::string(40, '.') + "\r\n", "a line of 64 characters"},
      {"  Inbound  (ABC) - 4 of 4\r", "a CR as the last byte read"},
      {"  Inbound  (ABC) - 4 of 4", "a line without its end"},
      {"\x1a  Inbound  (ABC) - 4 of 4\r\n", "a Ctrl-Z"},
      {"  Inbound  (ABC) - 4 of 4\x1a\r\n", "a line ended by Ctrl-Z"},
      {"  Inbound  (ABC) - 4 of 4\x1a\r\n" + std::string(40, 'y') + "\r\n" + std::string(40, 'z') + "\x1a\r\n",
       "the first of two Ctrl-Zs"},
  };
  for (const Case& c : cases) {
    const std::string text = before + c.rest;
    const std::string buffer = text + std::string(TextReader::kReadAhead, '\0');
    for (LaneKind kind : runnableLanes()) {
      if (kind == LaneKind::None) continue;
      BaseTable bases = laneTable();
      const BaseIndex index = buildBaseIndex(bases);
      EXPECT_EQ(tallyPlainLines(std::string_view(buffer.data(), text.size()), bases, index, kind), before.size())
          << laneName(kind) << ": " << c.what;
      EXPECT_EQ(bases.entries[0].inbound, 2) << laneName(kind) << ": " << c.what;
    }
  }
}

}  // namespace
}  // namespace qv
