#include "log/window_lines.h"

#include <algorithm>
#include <string_view>

#include "log/mail_log_format.h"
#include "log/traffic_tally.h"
#include "text/text_ops.h"

namespace qv {

bool liesPastTo(const DateNumbers& header, const MailDate& to) {
  return to.given() && dateAfter(header, numbersOf(to));
}

namespace {

// The window's date headers, whether the fast path meets them or the
// careful way: each one's date kept, the part ended by one past the TO date
// or by one whose month is not yet known.
class PartHeaders final : public LineSink {
 public:
  PartHeaders(WindowPart& part, TrafficCounts& counts, const WindowRules& rules, bool monthKnown)
      : part_(part), counts_(counts), rules_(rules), monthKnown_(monthKnown) {
    wantsNames = rules.byDay;
  }

  WindowPart& part() { return part_; }

  // Where the lines given next lie: the byte at base is at offset in the
  // reader's source.
  void linesAt(const char* base, std::uint64_t offset) {
    base_ = base;
    offset_ = offset;
  }

  bool dateHeader(std::string_view line) override {
    if (!monthKnown_ && headerMonth(line) == 0) {
      part_.needsMonth = true;
      return false;
    }
    monthKnown_ = true;
    readHeaderDate(line, part_.date);
    part_.sawHeader = true;
    if (liesPastTo(part_.date.numbers(), rules_.to)) {
      part_.endsWindow = true;
      // The header is not read: it opens what the next run reports.
      part_.unreadFrom = offset_ + static_cast<std::uint64_t>(line.data() - base_);
      return false;
    }
    if (rules_.byDay) {
      // What was counted so far belongs to the day before this header.
      for (const std::size_t entry : part_.quiet) quietMark_[entry] = false;
      part_.cuts.push_back({part_.date, counts_, std::move(part_.names), std::move(part_.quiet)});
      part_.names.clear();
      part_.quiet.clear();
      counts_.clear();
    }
    return true;
  }

  void namedLine(std::string_view name, std::size_t entry, TrafficDirection direction, std::uint16_t count) override {
    if (entry != 0) {
      // A line of an entry's that moved no message: the entry is listed.
      if (quietMark_.empty()) quietMark_.resize(counts_.entries() + 1);
      if (!quietMark_[entry]) {
        quietMark_[entry] = true;
        part_.quiet.push_back(entry);
      }
      return;
    }
    BaseCounts& counts = part_.names[std::string(name)];
    (direction == TrafficDirection::Inbound ? counts.inbound : counts.outbound) += count;
  }

 private:
  WindowPart& part_;
  TrafficCounts& counts_;
  const WindowRules& rules_;
  bool monthKnown_;
  const char* base_ = nullptr;
  std::uint64_t offset_ = 0;
  std::vector<bool> quietMark_;  // the entries in part_.quiet
};

// The part's lines, the fast path taking as many as it can at a time.
void scanLines(TextReader& reader, std::uint64_t limit, TrafficCounts& counts, const WindowRules& rules,
               PartHeaders& headers) {
  WindowPart& part = headers.part();
  TrafficLine traffic;
  std::string_view line;
  while (true) {
    std::uint64_t at = reader.nextLineOffset();
    if (at >= limit) break;
    // The lines many at a time, none that starts at the limit or later; the
    // line the fast path stops in front of (the buffer's end, a Ctrl-Z) one
    // at a time below.
    std::string_view bytes = reader.buffered();
    bytes = bytes.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), limit - at)));
    headers.linesAt(bytes.data(), at);
    reader.advance(tallyLines(bytes, rules.index, counts, headers, rules.fastPath));
    if (part.needsMonth || part.endsWindow) return;
    if (reader.failed()) {
      part.failed = true;
      break;
    }
    const std::uint64_t lineAt = reader.nextLineOffset();
    if (lineAt >= limit) break;
    bool got = reader.nextLine(line);
    if (reader.failed()) {
      part.failed = true;
      break;
    }
    if (!got) {
      part.endsText = true;
      part.unreadFrom = textEnd(reader);
      break;
    }
    if (rules.wholeLinesOnly && reader.lastLineUnended()) {
      part.endsText = true;
      part.unreadFrom = lineAt;
      break;
    }
    ++headers.linesTaken;
    switch (classifyLine(line, traffic)) {
      case LineKind::DateHeader:
        headers.linesAt(line.data(), lineAt);
        if (!headers.dateHeader(line)) return;
        break;
      case LineKind::Traffic:
        tallyTraffic(counts, rules.index, traffic, headers);
        break;
      case LineKind::Other:
        break;
    }
  }
}

}  // namespace

std::uint64_t textEnd(TextReader& reader) { return reader.nextLineOffset() + (reader.endedAtMark() ? 1 : 0); }

WindowPart scanWindowLines(TextReader& reader, std::uint64_t limit, TrafficCounts& counts, const WindowRules& rules,
                           std::optional<ShortText<2>> month) {
  WindowPart part;
  if (month) part.date.month = *month;
  PartHeaders headers(part, counts, rules, month.has_value());
  scanLines(reader, limit, counts, rules, headers);
  part.lines = headers.linesTaken;
  return part;
}

void addPartCounts(const WindowPart& part, const TrafficCounts& rest, TrafficCounts& counts) {
  for (const HeaderCut& cut : part.cuts) cut.before.addTo(counts);
  rest.addTo(counts);
}

void joinWindowPart(WindowPart& window, const WindowPart& next) {
  if (next.sawHeader) {
    window.sawHeader = true;
    window.date = next.date;
  }
  window.unreadFrom = next.unreadFrom;
  window.endsWindow = next.endsWindow;
  window.endsText = next.endsText;
  window.failed = next.failed;
  window.lines += next.lines;
}

}  // namespace qv
