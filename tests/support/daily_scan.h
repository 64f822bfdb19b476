// The window read line by line the careful way, keeping each day's counts
// and the traffic of names no base of the table has: the plain reference
// the scan's day-by-day counting (the fast path, the stretches and the day
// book) is held to by the tests and the stretch scan's fuzz target. It
// gives the counts, the period's end and the outcome the window's scan
// gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/base_table.h"
#include "core/mail_date.h"
#include "log/base_index.h"
#include "log/daily_traffic.h"
#include "log/header_date.h"
#include "log/mail_log_format.h"
#include "log/traffic_tally.h"
#include "log/window_lines.h"
#include "text/text_reader.h"

namespace qv::test {
namespace daily_detail {

inline void add(BaseCounts& counts, TrafficDirection direction, std::uint16_t count) {
  (direction == TrafficDirection::Inbound ? counts.inbound : counts.outbound) += count;
}

}  // namespace daily_detail

// reader stands right after the header that opened the window, whose date
// is start. Tallies into counts through index (of a table of baseCount
// bases) and into daily, up to the header past to, the end of the text or a
// failed read; with wholeLinesOnly, a last line without its line end is not
// read (see WindowRules).
inline WindowPart scanWindowDaily(TextReader& reader, TrafficCounts& counts, std::size_t baseCount,
                                  const BaseIndex& index, const MailDate& to, const HeaderDate& start,
                                  DailyTraffic& daily, bool wholeLinesOnly = false) {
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
          daily_detail::add((*day)[entry - 1], traffic.direction, *count);
        } else {
          daily_detail::add(daily.otherNames[std::string(traffic.name)], traffic.direction, *count);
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

}  // namespace qv::test
