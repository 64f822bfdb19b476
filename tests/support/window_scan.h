// A mail log's date window scanned two ways, by one reader front to back
// and in stretches side by side, so tests and the fuzzer can hold the
// outcomes side by side. Header-only, without the test framework.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/base_table.h"
#include "bbs/board_records.h"
#include "daily_scan.h"  // beside this header
#include "line_scan.h"   // beside this header
#include "log/base_index.h"
#include "log/day_book.h"
#include "log/stretch_scan.h"
#include "log/window_lines.h"
#include "log_builders.h"  // beside this header
#include "text/byte_source.h"
#include "text/text_reader.h"

namespace qv::test {

// A log held in memory, read at any offset by any thread; it counts the
// bytes handed out and can fail every read that reaches failFrom.
class LogAt final : public PositionedSource {
 public:
  explicit LogAt(std::string text, std::uint64_t failFrom = std::numeric_limits<std::uint64_t>::max())
      : text_(std::move(text)), failFrom_(failFrom) {}

  long readAt(std::uint64_t offset, char* buffer, std::size_t size) const override {
    if (offset >= text_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(size, text_.size() - offset);
    if (offset + n > failFrom_) return -1;
    std::memcpy(buffer, text_.data() + offset, n);
    handedOut_ += n;
    return static_cast<long>(n);
  }

  const std::string& text() const { return text_; }
  std::uint64_t handedOut() const { return handedOut_; }

 private:
  std::string text_;
  std::uint64_t failFrom_;
  mutable std::atomic<std::uint64_t> handedOut_{0};
};

inline BaseTable scanTable() { return tableOf({"ABC", "LINUX52", "ABC", "NET"}); }

// What a window counted by day indexes: scanTable's bases selected, then
// NOBASE, a base of the board outside the selection (its lines count by
// row, the day book names them), and "abc" outside it as well.
inline BaseTable dayIndexTable() {
  BaseTable bases = scanTable();
  bases.unselected.push_back({ShortText<8>("NOBASE"), 7, true, "No base", kEchoMailBase});
  bases.unselected.push_back({ShortText<8>("abc"), 8, false, "Abc", kNetMailBase});
  return withOutsideBases(bases);
}

// Their indexes, built once: the fuzzer scans many logs a second.
inline const BaseIndex& scanIndex() {
  static const BaseIndex index = buildBaseIndex(scanTable());
  return index;
}
inline const BaseIndex& dayIndex() {
  static const BaseIndex index = buildBaseIndex(dayIndexTable());
  return index;
}

struct Outcome {
  WindowPart part;
  std::vector<std::int64_t> counts;  // inbound and outbound of each entry
  DailyTraffic daily;                // counted by day only

  std::string describe() const {
    std::string text = "header " + std::to_string(part.sawHeader) + " " + part.date.day.str() + "/" +
                       part.date.month.str() + "/" + part.date.year.str() + ", ends window " +
                       std::to_string(part.endsWindow) + ", text " + std::to_string(part.endsText) + ", failed " +
                       std::to_string(part.failed) + ", lines " + std::to_string(part.lines) + ", counts";
    for (std::int64_t count : counts) text += " " + std::to_string(count);
    if (part.endsWindow || part.endsText) text += ", unread from " + std::to_string(part.unreadFrom);
    for (const auto& [day, row] : daily.days) {
      text += "\n" + (day.empty() ? "no date" : day) + ":";
      for (const BaseCounts& base : row) {
        text += " " + std::to_string(base.inbound) + "/" + std::to_string(base.outbound);
      }
    }
    for (const auto& [name, base] : daily.otherNames) {
      text += "\n(" + name + ") " + std::to_string(base.inbound) + "/" + std::to_string(base.outbound);
    }
    return text;
  }
};

inline Outcome outcomeOf(const WindowPart& part, const TrafficCounts& counts, std::size_t entries) {
  Outcome outcome{part, {}, {}};
  for (std::size_t entry = 1; entry <= entries; ++entry) {
    outcome.counts.push_back(counts.inbound(entry));
    outcome.counts.push_back(counts.outbound(entry));
  }
  return outcome;
}

// The month before the window's first header, and the date of the lines
// before it.
inline const ShortText<2> kNoMonth{"  "};
inline const HeaderDate kNoDate{};

// The window from start read front to back by one reader, the way it
// always was.
inline Outcome frontToBack(const LogAt& log, std::uint64_t start, const MailDate& to, FastPath path,
                           std::size_t buffer = TextReader::kDefaultBuffer, bool byDay = false,
                           bool wholeLinesOnly = false) {
  const BaseTable bases = scanTable();
  const BaseTable indexed = byDay ? dayIndexTable() : bases;
  const BaseIndex& index = byDay ? dayIndex() : scanIndex();
  const WindowRules rules{index, path, to, byDay, bases.entries.size(), wholeLinesOnly};
  test::TextSource source(std::string_view(log.text()).substr(start));
  TextReader reader(source, buffer);
  TrafficCounts rest(indexed.entries.size());
  WindowPart part = scanWindowLines(reader, std::numeric_limits<std::uint64_t>::max(), rest, rules, kNoMonth);
  part.unreadFrom += start;  // this reader counts from start
  TrafficCounts counts(indexed.entries.size());
  addPartCounts(part, rest, counts);
  Outcome outcome = outcomeOf(part, counts, bases.entries.size());
  if (byDay) DayBook(outcome.daily, indexed, bases.entries.size(), kNoDate).add(part, rest);
  outcome.part.cuts.clear();
  outcome.part.names.clear();
  return outcome;
}

// The window counted by day the careful way, line by line: what the other
// two give counting by day.
inline Outcome carefulByDay(const LogAt& log, std::uint64_t start, const MailDate& to, bool wholeLinesOnly = false) {
  const BaseTable bases = scanTable();
  const BaseIndex& index = scanIndex();
  test::TextSource source(std::string_view(log.text()).substr(start));
  TextReader reader(source, TextReader::bufferFor(static_cast<std::int64_t>(log.text().size() - start)));
  TrafficCounts counts(bases.entries.size());
  Outcome outcome;
  WindowPart part =
      scanWindowDaily(reader, counts, bases.entries.size(), index, to, kNoDate, outcome.daily, wholeLinesOnly);
  part.unreadFrom += start;
  const DailyTraffic daily = std::move(outcome.daily);
  outcome = outcomeOf(part, counts, bases.entries.size());
  outcome.daily = daily;
  return outcome;
}

// The same in stretches; the calling thread's reader has a buffer of
// readerBuffer bytes, which serves again when it is large enough.
inline Outcome inStretches(const LogAt& log, std::uint64_t start, const MailDate& to, FastPath path,
                           const StretchPlan& plan, std::size_t readerBuffer = TextReader::kDefaultBuffer,
                           bool byDay = false, bool wholeLinesOnly = false) {
  const BaseTable bases = scanTable();
  const BaseTable indexed = byDay ? dayIndexTable() : bases;
  const BaseIndex& index = byDay ? dayIndex() : scanIndex();
  const WindowRules rules{index, path, to, byDay, bases.entries.size(), wholeLinesOnly};
  test::TextSource before("what the reader held before");
  TextReader reader(before, readerBuffer);
  std::string_view line;
  reader.nextLine(line);
  TrafficCounts counts(indexed.entries.size());
  DailyTraffic daily;
  std::optional<DayBook> days;
  if (byDay) days.emplace(daily, indexed, bases.entries.size(), kNoDate);
  const WindowPart part =
      scanWindowInStretches(log, start, plan, counts, rules, kNoMonth, reader, days ? &*days : nullptr);
  Outcome outcome = outcomeOf(part, counts, bases.entries.size());
  outcome.daily = std::move(daily);
  return outcome;
}

}  // namespace qv::test
