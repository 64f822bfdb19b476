// The mail processor's log as this program reads it: date header lines that
// date the section after them, and traffic lines that name a message base in
// parentheses with a count of messages moved in or out. Every other line is
// free text. All searches are for the leftmost occurrence, case-sensitive.
// A log line holds at most grammar::kLongestLine characters (the text
// reader cuts longer ones); these procedures look at no more than that.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "log/header_date.h"
#include "text/short_text.h"
#include "text/text_reader.h"

namespace qv {

// The grammar's words, widths and columns, each defined here once: the
// careful path, the fast path, the tests and the fuzz targets all take
// them from here. Every marker may stand anywhere in a line.
namespace grammar {

// Ten hyphens in a row make a line a date header, whatever else it holds.
inline constexpr std::string_view kHeaderMark = "----------";
// A traffic line names its base between the first "(" and the first ")".
inline constexpr char kNameOpen = '(';
inline constexpr char kNameClose = ')';
// The direction words; a line holding both is inbound.
inline constexpr std::string_view kInbound = "Inbound";
inline constexpr std::string_view kOutbound = "Outbound";
// A line holding this word counts nothing.
inline constexpr std::string_view kPurge = "Purge";
// The count ends two columns before the first "of".
inline constexpr std::string_view kOf = "of";
// The count starts one column past the end of the first of these (the
// second only for an outbound line, where it wins); without either, at
// column kCountColumn.
inline constexpr std::string_view kInboundCountMark = ") -";
inline constexpr std::string_view kOutboundCountMark = "):";
inline constexpr std::size_t kCountColumn = 4;
// A base's file name: longer names are cut to this width.
inline constexpr std::size_t kNameWidth = 8;
// The largest count a line can add.
inline constexpr std::uint32_t kLargestCount = 65535;
// What the reader keeps of a line; nothing past it is looked at.
inline constexpr std::size_t kLongestLine = TextReader::kMaxLine;
// A header's date, in columns from 1: day and year two characters each, the
// month as the first three letters of its name.
inline constexpr long kDayColumn = 17;
inline constexpr long kMonthColumn = 20;
inline constexpr long kMonthLetters = 3;
inline constexpr long kYearColumn = 24;
inline constexpr long kDateWidth = 2;

}  // namespace grammar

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
