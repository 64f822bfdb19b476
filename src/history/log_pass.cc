#include "history/log_pass.h"

#include <algorithm>
#include <string_view>

#include "log/mail_log_format.h"
#include "log/traffic_tally.h"
#include "text/text_reader.h"

namespace qv::history {
namespace {

// The log's bytes from an offset up to a limit, read in order; remembers
// the last byte it handed over.
class BoundedSource final : public ByteSource {
 public:
  BoundedSource(const PositionedSource& log, std::uint64_t from, std::uint64_t limit)
      : log_(log), next_(from), limit_(limit) {}

  long read(char* buffer, std::size_t size) override {
    const std::uint64_t left = limit_ - next_;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    if (want == 0) return 0;
    const long got = log_.readAt(next_, buffer, want);
    if (got > 0) {
      next_ += static_cast<std::uint64_t>(got);
      last_ = buffer[got - 1];
    }
    return got;
  }

  char lastByte() const { return last_; }

 private:
  const PositionedSource& log_;
  std::uint64_t next_;
  std::uint64_t limit_;
  char last_ = '\n';
};

}  // namespace

PassResult passOverLog(const PositionedSource& log, std::uint64_t from, std::uint64_t size, const HeaderDate& section,
                       const SectionSink& sink) {
  PassResult result{.end = from, .lines = 0, .section = section, .failed = false};
  if (size <= from) return result;
  BoundedSource source(log, from, size);
  TextReader reader(source);
  SectionCounts counts;
  auto flush = [&] {
    if (!counts.empty()) sink(isoDate(result.section.numbers()), counts);
    counts.clear();
  };
  TrafficLine traffic;
  std::string_view line;
  while (reader.nextLine(line)) {
    // The line is taken apart before the offset is asked for: settling a
    // pending line feed may refill the buffer the line lies in.
    const LineKind kind = classifyLine(line, traffic);
    HeaderDate header = result.section;
    std::optional<std::uint16_t> count;
    std::string name;
    if (kind == LineKind::DateHeader) readHeaderDate(line, header);
    if (kind == LineKind::Traffic && (count = lineCount(traffic))) name = traffic.name;
    const std::uint64_t next = from + reader.nextLineOffset();
    // A line that runs to the end of what was there has no line end yet.
    const char last = source.lastByte();
    if (next == size && last != '\r' && last != '\n') break;
    if (kind == LineKind::DateHeader) {
      flush();
      result.section = header;
    } else if (count) {
      BaseCounts& base = counts[name];
      (traffic.direction == TrafficDirection::Inbound ? base.inbound : base.outbound) += *count;
    }
    result.end = next;
    ++result.lines;
  }
  if (reader.failed()) {
    result.failed = true;
    return result;
  }
  flush();
  return result;
}

}  // namespace qv::history
