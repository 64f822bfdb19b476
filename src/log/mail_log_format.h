// The mail processor's log as this program reads it: date header lines that
// date the section after them, and traffic lines that name a message base in
// parentheses with a count of messages moved in or out. Every other line is
// free text. All searches are for the leftmost occurrence, case-sensitive.
// A log line holds at most 255 characters (the text reader cuts longer ones);
// these procedures look at no more than that.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "log/header_date.h"
#include "text/short_text.h"

namespace qv {

// Month 1 to 12; a header's month is matched against the first three letters.
inline constexpr std::array<std::string_view, 12> MonthNames = {"January",   "February", "March",    "April",
                                                                "May",       "June",     "July",     "August",
                                                                "September", "October",  "November", "December"};

// True when the line holds "----------" anywhere.
bool isDateHeader(std::string_view line);

// Takes a header's date into date: the day from columns 17-18, the year from
// columns 24-25 (fewer characters when the line ends there), the month as a
// right-aligned number when columns 20-22 spell the start of a month name
// (left as it was otherwise), then a leading blank of each text becomes '0'.
void readHeaderDate(std::string_view line, HeaderDate& date);

// The month (1 to 12) whose name columns 20-22 of a header start; 0 when
// they spell none, and readHeaderDate keeps the month it was given.
std::size_t headerMonth(std::string_view line);

enum class TrafficDirection { None, Inbound, Outbound };

struct TrafficLine {
  std::string_view name;  // the base's file name, blanks trimmed, cut to 8; a view into the line
  TrafficDirection direction = TrafficDirection::None;
  std::string_view count;  // the count as written; a view into the line
};

// Takes a traffic line apart; nullopt when the line has no "(" or no ")" or
// holds "Purge". The caller has already ruled out date headers.
std::optional<TrafficLine> splitTrafficLine(std::string_view line);

enum class LineKind { Other, DateHeader, Traffic };

// Both tests in the order the scan applies them, in one look at the line: a
// date header whatever else it holds, else a traffic line (its pieces go to
// traffic), else a line to pass over.
LineKind classifyLine(std::string_view line, TrafficLine& traffic);

}  // namespace qv
