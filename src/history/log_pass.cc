#include "history/log_pass.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "core/mail_date.h"
#include "log/base_index.h"
#include "log/day_book.h"
#include "log/mail_log_format.h"
#include "log/traffic_tally.h"
#include "log/window_lines.h"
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

// The log as it was up to limit: nothing past it is ever read.
class LogUpTo final : public PositionedSource {
 public:
  LogUpTo(const PositionedSource& log, std::uint64_t limit) : log_(log), limit_(limit) {}

  long readAt(std::uint64_t offset, char* buffer, std::size_t size) const override {
    if (offset >= limit_) return 0;
    return log_.readAt(offset, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, limit_ - offset)));
  }

 private:
  const PositionedSource& log_;
  std::uint64_t limit_;
};

}  // namespace

PassResult passOverLog(const PositionedSource& log, std::uint64_t from, std::uint64_t size, const HeaderDate& section,
                       const SectionSink& sink) {
  PassResult result{.end = from, .lines = 0, .section = section, .failed = false};
  if (size <= from) return result;
  BoundedSource source(log, from, size);
  TextReader reader(source, TextReader::bufferFor(static_cast<std::int64_t>(size - from)));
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

SectionBook::SectionBook(const BaseTable& indexed, const HeaderDate& section, SectionSink sink)
    : indexed_(indexed),
      section_(section),
      day_(isoDate(section.numbers())),
      entries_(indexed.entries.size()),
      quiet_(indexed.entries.size() + 1),
      sink_(std::move(sink)) {}

void SectionBook::opens(const HeaderDate& date) {
  section_ = date;
  day_ = isoDate(date.numbers());
}

void SectionBook::add(const WindowPart& part, const TrafficCounts& rest) {
  for (const HeaderCut& cut : part.cuts) {
    cut.before.addTo(entries_);
    addNames(cut.names, cut.quiet);
    flush();
    // A header that names no month keeps the month of the section before
    // it. A window's scan starts without the month of the header that
    // opened it, and leaves such a header's month unknown there.
    HeaderDate date = cut.date;
    if (date.numbers().month == 0 && section_.numbers().month != 0) date.month = section_.month;
    opens(date);
  }
  rest.addTo(entries_);
  addNames(part.names, part.quiet);
}

void SectionBook::flush() {
  SectionCounts counts;
  for (std::size_t entry = 1; entry <= entries_.entries(); ++entry) {
    if (entries_.inbound(entry) == 0 && entries_.outbound(entry) == 0 && !quiet_[entry]) continue;
    BaseCounts& base = counts[std::string(indexed_.entries[entry - 1].fileName.view())];
    base.inbound += entries_.inbound(entry);
    base.outbound += entries_.outbound(entry);
  }
  for (const auto& [name, named] : names_) {
    BaseCounts& base = counts[name];
    base.inbound += named.inbound;
    base.outbound += named.outbound;
  }
  if (!counts.empty()) sink_(day_, counts);
  entries_.clear();
  quiet_.assign(quiet_.size(), false);
  names_.clear();
}

void SectionBook::addNames(const std::map<std::string, BaseCounts>& names, const std::vector<std::size_t>& quiet) {
  for (const std::size_t entry : quiet) quiet_[entry] = true;
  for (const auto& [name, counts] : names) {
    BaseCounts& base = names_[name];
    base.inbound += counts.inbound;
    base.outbound += counts.outbound;
  }
}

std::optional<std::uint64_t> afterLastLineEnd(const PositionedSource& log, std::uint64_t from, std::uint64_t size) {
  constexpr std::size_t kChunk = 4096;
  std::vector<char> chunk(kChunk);
  for (std::uint64_t end = size; end > from;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - from));
    const std::uint64_t at = end - n;
    for (std::size_t got = 0; got < n;) {
      const long read = log.readAt(at + got, chunk.data() + got, n - got);
      if (read <= 0) return std::nullopt;  // the log was there up to size
      got += static_cast<std::size_t>(read);
    }
    for (std::size_t i = n; i-- > 0;) {
      if (chunk[i] == '\r' || chunk[i] == '\n') return at + i + 1;
    }
    end = at;
  }
  return from;
}

PassResult passOverLogQuickly(const PositionedSource& log, std::uint64_t from, std::uint64_t size,
                              const HeaderDate& section, const SectionSink& sink, const BaseTable& board,
                              const StretchPlan& plan, FastPath path) {
  PassResult whole{.end = from, .lines = 0, .section = section, .failed = false};
  if (size <= from) return whole;
  const std::optional<std::uint64_t> wholeEnd = afterLastLineEnd(log, from, size);
  if (!wholeEnd) {
    whole.failed = true;
    return whole;
  }
  if (*wholeEnd > from) {
    // Every line up to there is whole: each goes by the fast path. The
    // board's bases are indexed, none of them selected, so that every line
    // that names no base or moves no message comes by name.
    const BaseTable indexed = withOutsideBases(board);
    const BaseIndex index = buildBaseIndex(indexed);
    const WindowRules rules{index, path, MailDate{}, true, 0};
    const LogUpTo lines(log, *wholeEnd);
    SectionBook book(indexed, section, sink);
    TrafficCounts counts(indexed.entries.size());
    BoundedSource source(lines, from, *wholeEnd);
    TextReader reader(source, TextReader::bufferFor(static_cast<std::int64_t>(*wholeEnd - from)));
    WindowPart part;
    if (worthStretches(plan, *wholeEnd - from)) {
      part = scanWindowInStretches(lines, from, plan, counts, rules, section.month, reader, &book);
    } else {
      part = scanWindowLines(reader, std::numeric_limits<std::uint64_t>::max(), counts, rules, section.month);
      part.unreadFrom += from;  // this reader counts from there
      book.add(part, counts);
    }
    if (part.failed) {
      whole.failed = true;
      return whole;
    }
    book.flush();
    whole.lines = part.lines;
    whole.section = book.section();
    if (part.unreadFrom < *wholeEnd) {
      // A Ctrl-Z ended the text: the line it ends is the last one taken.
      whole.end = part.unreadFrom - 1;
      return whole;
    }
    whole.end = *wholeEnd;
  }
  // What follows the last line end: a line still being written, or one a
  // Ctrl-Z ends.
  PassResult rest = passOverLog(log, whole.end, size, whole.section, sink);
  rest.lines += whole.lines;
  return rest;
}

}  // namespace qv::history
