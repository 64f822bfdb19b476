#include "log/daily_scan.h"

#include <string>
#include <string_view>

#include "log/mail_log_format.h"
#include "log/traffic_tally.h"

namespace qv {
namespace {

void add(BaseCounts& counts, TrafficDirection direction, std::uint16_t count) {
  (direction == TrafficDirection::Inbound ? counts.inbound : counts.outbound) += count;
}

}  // namespace

WindowPart scanWindowDaily(TextReader& reader, TrafficCounts& counts, std::size_t baseCount, const BaseIndex& index,
                           const MailDate& to, const HeaderDate& start, DailyTraffic& daily, bool wholeLinesOnly) {
  WindowPart part;
  // Each section is dated by its header as the period's end is read from it.
  std::vector<BaseCounts>* day = nullptr;
  auto openDay = [&](const HeaderDate& date) {
    std::vector<BaseCounts>& row = daily.days[isoDate(date.numbers())];
    row.resize(baseCount);
    day = &row;
  };
  openDay(start);
  TrafficLine traffic;
  std::string_view line;
  std::uint64_t lineAt = reader.nextLineOffset();
  for (; reader.nextLine(line); lineAt = reader.nextLineOffset()) {
    if (wholeLinesOnly && reader.lastLineUnended()) {
      part.endsText = true;
      part.unreadFrom = lineAt;
      return part;
    }
    ++part.lines;
    switch (classifyLine(line, traffic)) {
      case LineKind::DateHeader:
        readHeaderDate(line, part.date);
        part.sawHeader = true;
        if (liesPastTo(part.date.numbers(), to)) {
          part.endsWindow = true;
          part.unreadFrom = lineAt;  // the header opens what the next run reports
          return part;
        }
        openDay(part.date);
        break;
      case LineKind::Traffic: {
        const std::optional<std::uint16_t> count = lineCount(traffic);
        if (!count) break;
        if (const std::size_t entry = lookupBase(index, traffic.name); entry != 0) {
          tallyTraffic(counts, index, traffic);
          add((*day)[entry - 1], traffic.direction, *count);
        } else {
          add(daily.otherNames[std::string(traffic.name)], traffic.direction, *count);
        }
        break;
      }
      case LineKind::Other:
        break;
    }
  }
  (reader.failed() ? part.failed : part.endsText) = true;
  part.unreadFrom = textEnd(reader);
  return part;
}

}  // namespace qv
