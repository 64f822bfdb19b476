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
class PartHeaders final : public HeaderSink {
 public:
  PartHeaders(WindowPart& part, const WindowRules& rules, bool monthKnown)
      : part_(part), rules_(rules), monthKnown_(monthKnown) {}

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
      return false;
    }
    return true;
  }

 private:
  WindowPart& part_;
  const WindowRules& rules_;
  bool monthKnown_;
};

}  // namespace

WindowPart scanWindowLines(TextReader& reader, std::uint64_t limit, TrafficCounts& counts, const WindowRules& rules,
                           std::optional<ShortText<2>> month) {
  WindowPart part;
  if (month) part.date.month = *month;
  PartHeaders headers(part, rules, month.has_value());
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
    reader.advance(tallyLines(bytes, rules.index, counts, headers, rules.fastPath));
    if (part.needsMonth || part.endsWindow) return part;
    if (reader.failed()) {
      part.failed = true;
      break;
    }
    if (reader.nextLineOffset() >= limit) break;
    bool got = reader.nextLine(line);
    if (reader.failed()) {
      part.failed = true;
      break;
    }
    if (!got) {
      part.endsText = true;
      break;
    }
    switch (classifyLine(line, traffic)) {
      case LineKind::DateHeader:
        if (!headers.dateHeader(line)) return part;
        break;
      case LineKind::Traffic:
        tallyTraffic(counts, rules.index, traffic);
        break;
      case LineKind::Other:
        break;
    }
  }
  return part;
}

void joinWindowPart(WindowPart& window, const WindowPart& next) {
  if (next.sawHeader) {
    window.sawHeader = true;
    window.date = next.date;
  }
  window.endsWindow = next.endsWindow;
  window.endsText = next.endsText;
  window.failed = next.failed;
}

}  // namespace qv
