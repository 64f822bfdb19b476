// A mail log's date window scanned two ways, by one reader front to back
// and in stretches side by side, so tests and the fuzzer can hold the
// outcomes side by side. Header-only, without the test framework.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/base_table.h"
#include "line_scan.h"  // beside this header
#include "log/base_index.h"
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

struct Outcome {
  WindowPart part;
  std::vector<std::int64_t> counts;  // inbound and outbound of each entry

  std::string describe() const {
    std::string text = "header " + std::to_string(part.sawHeader) + " " + part.date.day.str() + "/" +
                       part.date.month.str() + "/" + part.date.year.str() + ", ends window " +
                       std::to_string(part.endsWindow) + ", text " + std::to_string(part.endsText) + ", failed " +
                       std::to_string(part.failed) + ", counts";
    for (std::int64_t count : counts) text += " " + std::to_string(count);
    if (part.endsWindow || part.endsText) text += ", unread from " + std::to_string(part.unreadFrom);
    return text;
  }
};

inline Outcome outcomeOf(const WindowPart& part, const TrafficCounts& counts, std::size_t entries) {
  Outcome outcome{part, {}};
  for (std::size_t entry = 1; entry <= entries; ++entry) {
    outcome.counts.push_back(counts.inbound(entry));
    outcome.counts.push_back(counts.outbound(entry));
  }
  return outcome;
}

// The month before the window's first header.
inline const ShortText<2> kNoMonth{"  "};

// The window from start read front to back by one reader, the way it
// always was.
inline Outcome frontToBack(const LogAt& log, std::uint64_t start, const MailDate& to, FastPath path,
                           std::size_t buffer = TextReader::kDefaultBuffer) {
  const BaseTable bases = scanTable();
  const BaseIndex index = buildBaseIndex(bases);
  const WindowRules rules{index, path, to};
  test::TextSource source(std::string_view(log.text()).substr(start));
  TextReader reader(source, buffer);
  TrafficCounts counts(bases.entries.size());
  WindowPart part = scanWindowLines(reader, std::numeric_limits<std::uint64_t>::max(), counts, rules, kNoMonth);
  part.unreadFrom += start;  // this reader counts from start
  return outcomeOf(part, counts, bases.entries.size());
}

// The same in stretches; the calling thread's reader has a buffer of
// readerBuffer bytes, which serves again when it is large enough.
inline Outcome inStretches(const LogAt& log, std::uint64_t start, const MailDate& to, FastPath path,
                           const StretchPlan& plan, std::size_t readerBuffer = TextReader::kDefaultBuffer) {
  const BaseTable bases = scanTable();
  const BaseIndex index = buildBaseIndex(bases);
  const WindowRules rules{index, path, to};
  test::TextSource before("what the reader held before");
  TextReader reader(before, readerBuffer);
  std::string_view line;
  reader.nextLine(line);
  TrafficCounts counts(bases.entries.size());
  const WindowPart part = scanWindowInStretches(log, start, plan, counts, rules, kNoMonth, reader);
  return outcomeOf(part, counts, bases.entries.size());
}

}  // namespace qv::test
