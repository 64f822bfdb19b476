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

std::uint64_t textEnd(TextReader& reader) { return reader.nextLineOffset() + (reader.endedAtMark() ? 1 : 0); }

WindowPart scanWindowLines(TextReader& reader, std::uint64_t limit, BaseTable& bases, const WindowRules& rules,
                           std::optional<ShortText<2>> month) {
  WindowPart part;
  if (month) part.date.month = *month;
  bool monthKnown = month.has_value();
  TrafficLine traffic;
  std::string_view line;
  while (true) {
    std::uint64_t at = reader.nextLineOffset();
    if (at >= limit) break;
    // The plain lines many at a time, none that starts at the limit or
    // later; the line the lane stops in front of (a date header, a long
    // line, the buffer's end) one at a time below.
    std::string_view bytes = reader.buffered();
    bytes = bytes.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), limit - at)));
    reader.advance(tallyPlainLines(bytes, bases, rules.index, rules.lane));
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
    switch (classifyLine(line, traffic)) {
      case LineKind::DateHeader:
        if (!monthKnown && headerMonth(line) == 0) {
          part.needsMonth = true;
          return part;
        }
        monthKnown = true;
        readHeaderDate(line, part.date);
        part.sawHeader = true;
        if (liesPastTo(part.date.numbers(), rules.to)) {
          part.endsWindow = true;
          part.unreadFrom = lineAt;
          return part;
        }
        break;
      case LineKind::Traffic:
        tallyTraffic(bases, rules.index, traffic);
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
  window.unreadFrom = next.unreadFrom;
  window.endsWindow = next.endsWindow;
  window.endsText = next.endsText;
  window.failed = next.failed;
}

}  // namespace qv
