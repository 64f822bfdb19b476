#include "log/mail_log_format.h"

#include <cstring>

#include "text/text_ops.h"

namespace qv {
namespace {

constexpr std::size_t kHeaderMarkLength = 10;  // "----------"

// Columns count from 1. A column past the line's end gives fewer characters,
// down to none.
std::string_view columns(std::string_view line, long first, long count) {
  return copyText(line, first, count);
}

// A blank in the first place of a date text stands for a leading zero.
void zeroFix(ShortText<2>& text) {
  if (text.empty() || text.front() != ' ') return;
  char fixed[2] = {'0', text.size() > 1 ? text[1] : '\0'};
  text.assign(std::string_view(fixed, text.size()));
}

// The month number right-aligned in two characters ( 1 .. 12).
ShortText<2> monthText(std::size_t month) {
  char text[2] = {month < 10 ? ' ' : static_cast<char>('0' + month / 10),
                  static_cast<char>('0' + month % 10)};
  return std::string_view(text, 2);
}

}  // namespace

bool isDateHeader(std::string_view line) {
  // Most log lines hold no hyphen at all; hop from hyphen to hyphen and
  // measure each run instead of searching for the whole marker everywhere.
  const char* p = line.data();
  const char* end = p + line.size();
  while (p != end) {
    const void* hit = std::memchr(p, '-', static_cast<std::size_t>(end - p));
    if (hit == nullptr) return false;
    const char* run = static_cast<const char*>(hit);
    p = run;
    while (p != end && *p == '-') ++p;
    if (static_cast<std::size_t>(p - run) >= kHeaderMarkLength) return true;
  }
  return false;
}

void readHeaderDate(std::string_view line, ShortText<2>& day, ShortText<2>& month,
                    ShortText<2>& year) {
  day = columns(line, 17, 2);
  year = columns(line, 24, 2);
  std::string_view name = columns(line, 20, 3);
  for (std::size_t m = 1; m <= MonthNames.size(); ++m) {
    if (name == MonthNames[m - 1].substr(0, 3)) month = monthText(m);
  }
  zeroFix(day);
  zeroFix(year);
  zeroFix(month);
}

std::optional<TrafficLine> splitTrafficLine(std::string_view line) {
  // Cheap rejection first: most lines hold no parenthesis, and the single
  // character searches come before the word searches.
  long open = static_cast<long>(findText("(", line));
  if (open == 0) return std::nullopt;
  long close = static_cast<long>(findText(")", line));
  if (close == 0 || findText("Purge", line) != 0) return std::nullopt;

  TrafficLine traffic;
  if (close > open + 1) traffic.name = trimBlanks(columns(line, open + 1, close - open - 1));

  if (findText("Inbound", line) != 0) {
    traffic.direction = TrafficDirection::Inbound;
  } else if (findText("Outbound", line) != 0) {
    traffic.direction = TrafficDirection::Outbound;
  } else {
    return traffic;
  }

  long of = static_cast<long>(findText("of", line));
  if (of == 0) return traffic;
  // The count runs from just past the marker's following blank to just
  // before the blank in front of "of". Columns are held as long, so a marker
  // at the very end of a full line puts the start past the end and the count
  // comes out empty.
  long last = of - 2;
  long first = static_cast<long>(findText(") -", line)) + 4;
  if (traffic.direction == TrafficDirection::Outbound) {
    long colon = static_cast<long>(findText("):", line));
    if (colon != 0) first = colon + 3;
  }
  if (last >= first) traffic.count = columns(line, first, last - first + 1);
  return traffic;
}

}  // namespace qv
