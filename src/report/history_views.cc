/*
 * Turns the message counts kept in the history ledger into text, CSV or JSON: counts per day, week
 * or month, totals per name, and how long bases have been silent. showHistory opens the ledger,
 * picks the view and writes the result to the console. The period views go through DaysViewWriter,
 * which sends its output to a sink piece by piece and holds one name's row at a time: its
 * constructor writes the head, add takes cells in the order that order() asks for, and finish
 * closes the document. The totals and silent views are built whole as strings. The small helpers
 * at the top keep padding, board names and JSON layout the same across the views.
 */
#include "report/history_views.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <utility>

#include "report/csv_field.h"
#include "text/visible_text.h"

namespace qv {
namespace {

using Json = nlohmann::ordered_json;

// The layout version of the views' JSON documents.
constexpr int kViewSchemaVersion = 1;
constexpr std::size_t kRuleWidth = 79;
// A longer name is not cut; it pushes the rest of its own row to the right.
constexpr std::size_t kNameWidth = 8;
// The days view's columns: the name, a column a day, the total. A column
// is as wide as its widest text and a blank before it, and never narrower
// than these, so seven days of counts below 1,000 fit 79 columns; the rule
// under the heading and above the totals is as wide as the rows.
constexpr std::size_t kDayWidth = 8;
// Leaves one blank and 14 characters, enough for "1000000/999999", before widths measured from the
// data have to widen the column.
constexpr std::size_t kTotalWidth = 15;

// Columns a UTF-8 text takes: one a character.
std::size_t columns(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a character, so they are not counted: "é" is the two bytes
  // C3 A9 and takes one column. Padding by size() instead would leave rows with such letters
  // short.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Text already as wide as width or wider comes back whole, with no blank after it.
std::string padRight(std::string_view text, std::size_t width) {
  std::string out(text);
  for (std::size_t used = columns(text); used < width; ++used) out += ' ';
  return out;
}

std::string padLeft(std::string_view text, std::size_t width) {
  std::string out;
  for (std::size_t used = columns(text); used < width; ++used) out += ' ';
  return out.append(text);
}

// Digits and a slash are one byte each, so size() of this text is also its width in columns;
// formatDaysView relies on that when it measures cells.
std::string pair(const BaseCounts& counts) {
  return std::to_string(counts.inbound) + "/" + std::to_string(counts.outbound);
}

std::string line(std::string_view text = {}) { return std::string(text).append(kLineEnd); }

// Takes the larger of the two widths, so a narrow table still gets a full 79-column rule and a
// wide one is underlined to its end.
std::string rule(std::size_t width = kRuleWidth) { return line(std::string(std::max(width, kRuleWidth), '-')); }

// The replace handler puts U+FFFD in place of bytes that are not valid UTF-8; the library's
// default would throw and lose the whole view over one bad name.
std::string dump(const Json& document) { return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"; }

// A value as dump() writes it depth levels into a document, without the
// indent of its first line.
std::string nested(const Json& value, int depth) {
  std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
  // JSON strings hold their line ends escaped, so a raw '\n' in the text is always layout and can
  // take the extra indent without changing a value. Depth 2 adds four blanks to each line after
  // the first.
  const std::string indent = "\n" + std::string(static_cast<std::size_t>(2 * depth), ' ');
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += indent;
    } else {
      out += c;
    }
  }
  return out;
}

// The line a text view ends with when rows with a day no view can place
// were left out.
std::string leftOutNote(std::int64_t leftOut) {
  // Empty when nothing was left out, so callers append the result without a test of their own.
  if (leftOut == 0) return {};
  return line() + line("Left out: " + std::to_string(leftOut) + " rows whose day is not a date (YYYY-MM-DD).");
}

Json countsJson(const BaseCounts& counts) { return {{"inbound", counts.inbound}, {"outbound", counts.outbound}}; }

Json dayOrNull(const std::string& day) { return day.empty() ? Json(nullptr) : Json(day); }

// The words of a view of days, weeks or months: the view's and its list's
// name, one column's period, and its field in CSV and JSON.
struct PeriodWords {
  const char* view;
  const char* one;
  // Differs from the word for one period only for days, where scripts get "date".
  const char* field;
};

PeriodWords periodWords(history::Period period) {
  switch (period) {
    case history::Period::Week:
      return {"weeks", "week", "week"};
    case history::Period::Month:
      return {"months", "month", "month"};
    case history::Period::Day:
      break;
  }
  return {"days", "day", "date"};
}

// A column's heading: the day of the month, the week (W51) or the month
// (2026-12); the view's first line gives the whole of the first and last.
std::string columnHeading(const std::string& key, history::Period period) {
  // Cuts the year, and for a day the month too: "2026-W51" from index 5 gives "W51", "2026-12-24"
  // from index 8 gives "24". The min keeps substr from throwing on a key shorter than that; such a
  // key gives an empty heading.
  switch (period) {
    case history::Period::Week:
      return key.substr(std::min<std::size_t>(5, key.size()));
    case history::Period::Month:
      return key;
    case history::Period::Day:
      break;
  }
  return key.substr(std::min<std::size_t>(8, key.size()));
}

// Every row of a view names its base as the board last named it, and where
// it stands: the text after a row's columns, a name alone for a base the
// last run reported on, else why it was not; CSV's last columns; JSON's
// fields beside the name.
std::string boardText(const history::NameOnBoard& base) {
  // The standing goes in brackets after the name, or stands alone for a base not on the board,
  // which has no board name to show.
  std::string why = "(" + std::string(standingWord(base.standing)) + ")";
  switch (base.standing) {
    case BaseStanding::OnTheBoard:
      return visibleText(base.name);
    case BaseStanding::NotOnTheBoard:
      return why;
    case BaseStanding::Skipped:
    case BaseStanding::TypeNotSelected:
      break;
  }
  return visibleText(base.name) + " " + why;
}

// The order here has to match what boardCsv writes. The days view ends its rows with these
// columns, the totals view has them in the middle, so both headings and rows take them from this
// pair.
constexpr const char* kBoardCsvColumns = "board_name,status";

std::string boardCsv(const history::NameOnBoard& base) {
  // The name goes through csvField as it is stored, without visibleText. The standing word is not
  // quoted, so it must stay free of commas and quotes.
  return csvField(base.name) + "," + std::string(standingWord(base.standing));
}

// A JSON row: the name, where it stands, then fields.
Json boardJson(const std::string& name, const history::NameOnBoard& base, const Json& fields) {
  Json row = {{"name", name},
              {"boardName", base.standing == BaseStanding::NotOnTheBoard ? Json(nullptr) : Json(base.name)},
              {"status", standingWord(base.standing)}};
  // The ordered JSON type keeps insertion order, so the caller's fields follow the three common
  // ones. A field of the same name would overwrite one of them.
  row.update(fields);
  return row;
}

// A text row's columns with its base's name after them.
std::string withTail(std::string columns, std::string_view tail) {
  // With no tail the two blanks are left off as well, so a row without a name after it ends at its
  // last column.
  return tail.empty() ? columns : columns.append("  ").append(tail);
}

// The days asked for, as a heading gives them when none had traffic.
std::string period(const std::string& since, const std::string& until) {
  if (since.empty() && until.empty()) return "every day recorded";
  if (since.empty()) return "up to " + until;
  if (until.empty()) return "from " + since;
  return since + " to " + until;
}

// The first and last day with traffic of the names, "" when none has a day.
std::pair<std::string, std::string> span(const std::vector<history::NameTotal>& totals) {
  std::string first;
  std::string last;
  for (const history::NameTotal& t : totals) {
    // Days in YYYY-MM-DD form sort as text, so no parsing is needed. An empty day sorts before any
    // date: it has to be skipped in the search for the first day, but can go straight into the max
    // for the last.
    for (const std::string* day : {&t.firstInbound, &t.firstOutbound}) {
      if (!day->empty() && (first.empty() || *day < first)) first = *day;
    }
    last = std::max({last, t.lastInbound, t.lastOutbound});
  }
  return {first, last};
}

// Messages per day over a period of days, in tenths, rounded half up.
std::int64_t tenthsPerDay(const BaseCounts& counts, long days) {
  // Works in whole numbers: half of the divisor is added before dividing, with both sides doubled
  // to avoid fractions. One message over 4 days is 0.25 a day, and (20 + 4) / 8 gives 3 tenths; 7
  // over 3 days gives 143 / 6, so 23 tenths. A period of no days gives 0 rather than a division by
  // zero.
  if (days <= 0) return 0;
  return ((counts.inbound + counts.outbound) * 20 + days) / (2 * days);
}

std::string tenthsText(std::int64_t tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10 < 0 ? -(tenths % 10) : tenths % 10);
}

std::string dayOrDash(const std::string& day) { return day.empty() ? std::string("-") : day; }

// What a totals view covers: the first and last day with traffic it found
// (not the days asked for, which may lie before the history or name no day
// at all), and the days no header dated when it counts them.
std::string totalsPeriod(const std::string& since, const std::string& until, const std::string& first,
                         const std::string& last) {
  // With no traffic found there are no real days to name, so the line falls back to the days asked
  // for. Otherwise the days found win: a since of 2026-01-01 with first traffic on 2026-01-05 is
  // headed from 2026-01-05.
  if (first.empty()) return period(since, until);
  const std::string days = first + " to " + last;
  return since.empty() && until.empty() ? "every day recorded, " + days : days;
}

}  // namespace

// Writes the head of the document at once, so the sink must be ready and the widths final before
// construction. The one added to each measured width is the blank between columns. The days
// parameter has been moved from, so the body and dayTotals_ use days_, which must be declared
// before dayTotals_ in the class because members are initialised in declaration order.
DaysViewWriter::DaysViewWriter(std::vector<std::string> days, const history::DaysWidths& widths,
                               history::BoardNames board, HistoryFormat format, Sink sink, history::Period period)
    : days_(std::move(days)),
      period_(period),
      cellWidth_(std::max(kDayWidth, widths.cell + 1)),
      totalWidth_(std::max(kTotalWidth, widths.total + 1)),
      board_(std::move(board)),
      format_(format),
      sink_(std::move(sink)),
      dayTotals_(days_.size()) {
  const PeriodWords words = periodWords(period_);
  if (format_ == HistoryFormat::Json) {
    // The JSON is put together by hand because the names are not known yet and are never held
    // together. The object stays open after "names": for flushRow to fill and finish to close.
    sink_("{\n  \"schemaVersion\": " + std::to_string(kViewSchemaVersion) + ",\n  \"view\": \"" + words.view +
          "\",\n  \"" + words.view + "\": " + nested(Json(days_), 1) + ",\n  \"names\": ");
  } else if (format_ == HistoryFormat::Csv) {
    sink_(std::string(words.field) + ",name,inbound,outbound," + kBoardCsvColumns + kCsvRowEnd);
  } else if (!days_.empty()) {
    // With no days the text form writes no heading here; finish then says that no traffic was
    // recorded. CSV gets its heading line either way.
    std::string heading = padRight("Base", kNameWidth);
    for (const std::string& day : days_) heading += padLeft(columnHeading(day, period_), cellWidth_);
    sink_(line(std::string("Messages per ") + words.one + ", inbound/outbound, " + days_.front() + " to " +
               days_.back()) +
          line() + line(withTail(heading + padLeft("Total", totalWidth_), "Name")) + rule(rowWidth()));
  }
}

history::CellOrder DaysViewWriter::order() const {
  // A CSV row is one cell and is written as it arrives, so the cells' order is the file's order.
  // Text and JSON gather a name's periods into one row, so they need all cells of a name together;
  // a name that came back later would get a second row.
  return format_ == HistoryFormat::Csv ? history::CellOrder::DayThenName : history::CellOrder::NameThenDay;
}

void DaysViewWriter::add(const history::DayCell& cell) {
  // A cell outside the listed periods or without counts is dropped before it can open a row, so a
  // name with no traffic in the period does not appear at all.
  if (cell.day >= days_.size() || !cell.counts.any()) return;
  dayTotals_[cell.day].inbound += cell.counts.inbound;
  dayTotals_[cell.day].outbound += cell.counts.outbound;
  total_.inbound += cell.counts.inbound;
  total_.outbound += cell.counts.outbound;
  if (format_ == HistoryFormat::Csv) {
    sink_(days_[cell.day] + "," + csvField(cell.name) + "," + std::to_string(cell.counts.inbound) + "," +
          std::to_string(cell.counts.outbound) + "," + boardCsv(board_.find(cell.name)) + kCsvRowEnd);
    return;
  }
  // A change of name is the only sign that the previous row is complete. Counts are added rather
  // than set, so two cells for the same name and period sum up.
  if (!row_ || row_->name != cell.name) {
    flushRow();
    row_ = history::NameDays{cell.name, std::vector<BaseCounts>(days_.size()), {}};
  }
  row_->days[cell.day].inbound += cell.counts.inbound;
  row_->days[cell.day].outbound += cell.counts.outbound;
  row_->total.inbound += cell.counts.inbound;
  row_->total.outbound += cell.counts.outbound;
}

std::string DaysViewWriter::textRow(std::string_view name, const std::vector<BaseCounts>& cells, const BaseCounts& sum,
                                    std::string_view tail) const {
  std::string out = padRight(visibleText(name), kNameWidth);
  // A period without traffic shows "-" instead of "0/0", which makes gaps easy to see. The Total
  // row of finish is built here too, so it lines up with the names above it.
  for (const BaseCounts& cell : cells) out += padLeft(cell.any() ? pair(cell) : std::string("-"), cellWidth_);
  return line(withTail(out + padLeft(pair(sum), totalWidth_), tail));
}

void DaysViewWriter::flushRow() {
  // Nothing is pending before the first cell, or when finish runs on an empty history or on CSV,
  // which never sets row_.
  if (!row_) return;
  if (format_ == HistoryFormat::Json) {
    Json series = Json::array();
    for (std::size_t d = 0; d < row_->days.size(); ++d) {
      // JSON lists only the periods with traffic. A reader finds the full list of periods once, at
      // the top of the document.
      if (!row_->days[d].any()) continue;
      Json day = {{periodWords(period_).field, days_[d]}};
      day.update(countsJson(row_->days[d]));
      series.push_back(day);
    }
    Json entry = boardJson(row_->name, board_.find(row_->name), countsJson(row_->total));
    entry[periodWords(period_).view] = series;
    // The first entry opens the array and each later one begins with the comma that parts it from
    // the one before, so no entry needs to know whether another follows.
    sink_((namesWritten_ ? ",\n    " : "[\n    ") + nested(entry, 2));
  } else {
    sink_(textRow(row_->name, row_->days, row_->total, boardText(board_.find(row_->name))));
  }
  ++namesWritten_;
  row_.reset();
}

void DaysViewWriter::finish(std::int64_t leftOut) {
  // The last name has no following cell to push it out, so it is written here, before the totals.
  // Without this the final row would be missing.
  flushRow();
  if (format_ == HistoryFormat::Json) {
    // If no entry opened the array, an empty one is written whole so that the document stays
    // valid. The count of left-out rows appears in the text form alone.
    sink_(std::string(namesWritten_ > 0 ? "\n  ]" : "[]") + ",\n  \"totals\": " + nested(countsJson(total_), 1) +
          "\n}\n");
  } else if (format_ == HistoryFormat::Text) {
    if (days_.empty()) {
      sink_(line(std::string("No ") + periodWords(period_).one + " with traffic recorded."));
    } else {
      sink_(rule(rowWidth()) + textRow("Total", dayTotals_, total_, "every name, on the board or not"));
    }
    sink_(leftOutNote(leftOut));
  }
}

// Seven days at the least widths come to 8 + 7 * 8 + 15 = 79; ten days come to 103, and the rules
// grow with them.
std::size_t DaysViewWriter::rowWidth() const { return kNameWidth + days_.size() * cellWidth_ + totalWidth_; }

std::string formatDaysView(const history::LastDays& days, const history::BoardNames& board, HistoryFormat format,
                           history::Period period) {
  // The head is written before any row, so a first pass measures every cell and total and a second
  // feeds the writer. Totals count too, since they can outgrow the cells: two names with 900/900
  // on one day sum to "1800/1800", nine characters, which makes the day columns 10 wide.
  history::DaysWidths widths;
  std::vector<BaseCounts> dayTotals(days.days.size());
  BaseCounts total;
  for (const history::NameDays& name : days.names) {
    for (std::size_t d = 0; d < name.days.size() && d < dayTotals.size(); ++d) {
      if (name.days[d].any()) widths.cell = std::max(widths.cell, pair(name.days[d]).size());
      dayTotals[d].inbound += name.days[d].inbound;
      dayTotals[d].outbound += name.days[d].outbound;
    }
    widths.total = std::max(widths.total, pair(name.total).size());
    total.inbound += name.total.inbound;
    total.outbound += name.total.outbound;
  }
  for (const BaseCounts& day : dayTotals) widths.cell = std::max(widths.cell, pair(day).size());
  widths.total = std::max(widths.total, pair(total).size());
  std::string text;
  DaysViewWriter writer(
      days.days, widths, board, format, [&](std::string_view part) { text.append(part); }, period);
  auto cell = [&](const history::NameDays& name, std::size_t d) { writer.add({name.name, d, name.days[d]}); };
  if (writer.order() == history::CellOrder::NameThenDay) {
    for (const history::NameDays& name : days.names) {
      for (std::size_t d = 0; d < name.days.size(); ++d) cell(name, d);
    }
  } else {
    // Day by day across the names, as CSV wants it. A name may hold fewer days than the list,
    // hence the check; in the loop above, days beyond the list are dropped by add.
    for (std::size_t d = 0; d < days.days.size(); ++d) {
      for (const history::NameDays& name : days.names) {
        if (d < name.days.size()) cell(name, d);
      }
    }
  }
  writer.finish(0);
  return text;
}

std::string formatTotalsView(std::vector<history::NameTotal> totals, const history::BoardNames& board,
                             const std::string& since, const std::string& until, const HistoryViewSettings& view,
                             std::int64_t leftOut) {
  auto key = [&](const history::NameTotal& t) -> std::int64_t {
    switch (view.sort) {
      case HistorySort::Inbound:
        return t.counts.inbound;
      case HistorySort::Outbound:
        return t.counts.outbound;
      case HistorySort::Total:
        return t.counts.inbound + t.counts.outbound;
      case HistorySort::Name:
        break;
    }
    return 0;
  };
  // Largest first, ties (and the name sort) by name.
  std::stable_sort(totals.begin(), totals.end(), [&](const history::NameTotal& a, const history::NameTotal& b) {
    // For the name sort key gives 0 for both sides, so the comparison falls through to the names.
    if (key(a) != key(b)) return key(a) > key(b);
    return a.name < b.name;
  });
  // Taken before the list is cut to the top names, so the period, and with it each name's messages
  // per day, does not change with the number of rows shown.
  const auto [first, last] = span(totals);
  // Messages per day count every calendar day of the period found, with
  // traffic or not, as the peers' statistics do.
  const std::optional<CalendarDay> firstDay = parseIsoDay(first);
  const std::optional<CalendarDay> lastDay = parseIsoDay(last);
  // Both ends count: 2026-01-01 to 2026-01-10 is a difference of 9 and a period of 10 days. It is
  // 0 when there is no first or last day to parse, and the rates then come out as 0.0.
  const long periodDays = firstDay && lastDay ? daysBetween(*firstDay, *lastDay) + 1 : 0;
  const std::size_t allNames = totals.size();
  BaseCounts all;
  for (const history::NameTotal& t : totals) {
    all.inbound += t.counts.inbound;
    all.outbound += t.counts.outbound;
  }
  // A top of 0 or less means every name, and the test comes before the cast so that a negative
  // value never turns into a huge unsigned one. A top equal to the number of names cuts nothing.
  const bool cut = view.top > 0 && totals.size() > static_cast<std::size_t>(view.top);
  if (cut) totals.resize(static_cast<std::size_t>(view.top));
  // Sums the rows that remain, while all covers every name; the two are equal when nothing was
  // cut.
  BaseCounts sum;
  for (const history::NameTotal& t : totals) {
    sum.inbound += t.counts.inbound;
    sum.outbound += t.counts.outbound;
  }
  if (view.format == HistoryFormat::Json) {
    Json names = Json::array();
    for (const history::NameTotal& t : totals) {
      Json fields = countsJson(t.counts);
      // The rate is divided back from rounded tenths, so JSON gives the same figure as CSV and
      // text: 23 tenths is 2.3 in each.
      fields.update({{"firstInbound", dayOrNull(t.firstInbound)},
                     {"lastInbound", dayOrNull(t.lastInbound)},
                     {"firstOutbound", dayOrNull(t.firstOutbound)},
                     {"lastOutbound", dayOrNull(t.lastOutbound)},
                     {"daysWithTraffic", t.daysWithTraffic},
                     {"perDay", static_cast<double>(tenthsPerDay(t.counts, periodDays)) / 10}});
      names.push_back(boardJson(t.name, board.find(t.name), fields));
    }
    return dump({{"schemaVersion", kViewSchemaVersion},
                 {"view", "totals"},
                 {"since", dayOrNull(since)},
                 {"until", dayOrNull(until)},
                 {"first", dayOrNull(first)},
                 {"last", dayOrNull(last)},
                 {"days", periodDays},
                 {"names", names},
                 {"totals", countsJson(sum)},
                 {"allNames", allNames},
                 {"allTotals", countsJson(all)}});
  }
  if (view.format == HistoryFormat::Csv) {
    std::string csv = std::string("name,inbound,outbound,total,") + kBoardCsvColumns +
                      ",first_inbound,last_inbound,first_outbound,last_outbound,days_with_traffic,per_day" + kCsvRowEnd;
    for (const history::NameTotal& t : totals) {
      // The fields must keep the order of the heading above. Only the name columns need quoting;
      // counts and days go in as they are.
      csv += csvField(t.name) + "," + std::to_string(t.counts.inbound) + "," + std::to_string(t.counts.outbound) + "," +
             std::to_string(t.counts.inbound + t.counts.outbound) + "," + boardCsv(board.find(t.name)) + "," +
             t.firstInbound + "," + t.lastInbound + "," + t.firstOutbound + "," + t.lastOutbound + "," +
             std::to_string(t.daysWithTraffic) + "," + tenthsText(tenthsPerDay(t.counts, periodDays)) + kCsvRowEnd;
    }
    return csv;
  }
  std::string text = line("Messages per base, " + totalsPeriod(since, until, first, last));
  text += line();
  // Days with traffic, when the row is a name's; messages per day over
  // the period.
  auto row = [&](std::string_view name, const BaseCounts& c, std::optional<std::int64_t> days,
                 std::string_view tail = {}) {
    // The fixed columns take 8 + 12 + 12 + 12 + 7 + 9 = 60, and the heading below repeats these
    // widths, so change both together. Total rows pass no day count and get blanks: several names
    // can have traffic on the same day, so their day counts do not add up to a number of days.
    std::string out = padRight(visibleText(name), kNameWidth) + padLeft(std::to_string(c.inbound), 12) +
                      padLeft(std::to_string(c.outbound), 12) + padLeft(std::to_string(c.inbound + c.outbound), 12) +
                      padLeft(days ? std::to_string(*days) : std::string(), 7) +
                      padLeft(tenthsText(tenthsPerDay(c, periodDays)), 9);
    return line(withTail(out, tail));
  };
  text += line(withTail(padRight("Base", kNameWidth) + padLeft("Inbound", 12) + padLeft("Outbound", 12) +
                            padLeft("Total", 12) + padLeft("Days", 7) + padLeft("Per day", 9),
                        "Name"));
  text += rule();
  for (const history::NameTotal& t : totals) {
    text += row(t.name, t.counts, t.daysWithTraffic, boardText(board.find(t.name)));
  }
  text += rule();
  // Two totals when names were cut, so that the sum of the visible rows is not taken for the whole
  // history.
  if (cut) {
    text += row("Total", sum, std::nullopt, "of these " + std::to_string(totals.size()));
    text += row("Total", all, std::nullopt, "of all " + std::to_string(allNames));
  } else {
    text += row("Total", sum, std::nullopt);
  }
  if (periodDays > 0) {
    text += line();
    text += line("Days: with traffic. Per day: over the " + std::to_string(periodDays) + " days " + first + " to " +
                 last + ".");
    text += line();
    text += line("First and last day with traffic each way");
    text += line();
    // The last date column is 10 wide, exactly a date, because withTail adds two blanks of its
    // own; the name then stands as far off as the 12-wide columns stand from each other.
    text += line(withTail(padRight("Base", kNameWidth) + "  " + padRight("First in", 12) + padRight("Last in", 12) +
                              padRight("First out", 12) + padRight("Last out", 10),
                          "Name"));
    text += rule();
    for (const history::NameTotal& t : totals) {
      text += line(withTail(padRight(visibleText(t.name), kNameWidth) + "  " + padRight(dayOrDash(t.firstInbound), 12) +
                                padRight(dayOrDash(t.lastInbound), 12) + padRight(dayOrDash(t.firstOutbound), 12) +
                                padRight(dayOrDash(t.lastOutbound), 10),
                            boardText(board.find(t.name))));
    }
  }
  return text + leftOutNote(leftOut);
}

std::string formatSilentView(const std::vector<history::BaseLastTraffic>& bases, const CalendarDay& today,
                             const HistoryViewSettings& view, std::int64_t leftOut) {
  // Days since a last day; nullopt for never.
  auto since = [&](const std::string& day) -> std::optional<long> {
    // An empty day and one that is not a date both fail to parse and count as never.
    const std::optional<CalendarDay> last = parseIsoDay(day);
    if (!last) return std::nullopt;
    return daysBetween(*last, today);
  };
  auto silent = [&](const std::string& day) {
    const std::optional<long> days = since(day);
    // Without a threshold every base passes, and a base that never had traffic passes any
    // threshold. The limit itself is included: with 30, a base last seen 30 days ago is listed and
    // one seen 29 days ago is not.
    return !view.silentDays || !days || *days >= *view.silentDays;
  };
  auto daysText = [&](const std::string& day) {
    const std::optional<long> days = since(day);
    return days ? std::to_string(*days) : std::string("-");
  };
  auto lastText = [](const std::string& day) { return day.empty() ? std::string("never") : day; };
  // The pointer to member lets one loop serve both directions; the name doubles as JSON key, CSV
  // value and word in the text heading.
  struct Direction {
    const char* name;
    std::string history::BaseLastTraffic::*last;
  };
  const Direction directions[] = {{"inbound", &history::BaseLastTraffic::lastInbound},
                                  {"outbound", &history::BaseLastTraffic::lastOutbound}};
  const std::string asOf = isoDay(today);

  if (view.format == HistoryFormat::Json) {
    Json document = {{"schemaVersion", kViewSchemaVersion},
                     {"view", "silent"},
                     {"asOf", asOf},
                     {"silentDays", view.silentDays ? Json(*view.silentDays) : Json(nullptr)}};
    // Each direction is judged by itself, so a base silent both ways is in both lists. A direction
    // with no silent base still gets its key, with an empty list.
    for (const Direction& direction : directions) {
      Json list = Json::array();
      for (const history::BaseLastTraffic& base : bases) {
        const std::string& last = base.*direction.last;
        if (!silent(last)) continue;
        const std::optional<long> days = since(last);
        list.push_back({{"boardNumber", base.boardNumber},
                        {"fileName", base.fileName},
                        {"type", base.type},
                        {"name", base.name},
                        {"last", dayOrNull(last)},
                        {"daysSince", days ? Json(*days) : Json(nullptr)},
                        {"status", standingWord(BaseStanding::OnTheBoard)}});
      }
      document[direction.name] = list;
    }
    return dump(document);
  }
  if (view.format == HistoryFormat::Csv) {
    std::string csv = std::string("direction,board_number,file_name,type,name,last,days_since,status") + kCsvRowEnd;
    for (const Direction& direction : directions) {
      for (const history::BaseLastTraffic& base : bases) {
        const std::string& last = base.*direction.last;
        if (!silent(last)) continue;
        const std::optional<long> days = since(last);
        csv += std::string(direction.name) + "," + std::to_string(base.boardNumber) + "," + csvField(base.fileName) +
               "," + base.type + "," + csvField(base.name) + "," + last + "," +
               (days ? std::to_string(*days) : std::string()) + "," +
               std::string(standingWord(BaseStanding::OnTheBoard)) + kCsvRowEnd;
      }
    }
    return csv;
  }
  // With no threshold nothing is filtered, so the text form puts both directions side by side in
  // one row per base instead of two lists.
  if (!view.silentDays) {
    std::string text = line("Last traffic of the bases of the last run, days since, as of " + asOf);
    text += line();
    text += line(padRight("Base", kNameWidth) + padLeft("Board", 7) + "  " + padRight("Last inbound", 13) +
                 padLeft("Days", 6) + "  " + padRight("Last outbound", 13) + padLeft("Days", 6) + "  Name");
    text += rule();
    for (const history::BaseLastTraffic& base : bases) {
      text += line(padRight(visibleText(base.fileName), kNameWidth) + padLeft(std::to_string(base.boardNumber), 7) +
                   "  " + padRight(lastText(base.lastInbound), 13) + padLeft(daysText(base.lastInbound), 6) + "  " +
                   padRight(lastText(base.lastOutbound), 13) + padLeft(daysText(base.lastOutbound), 6) + "  " +
                   visibleText(base.name));
    }
    return text + leftOutNote(leftOut);
  }
  std::string text;
  for (const Direction& direction : directions) {
    // Parts the second list from the first; at the first direction text is still empty and no
    // blank line is written.
    if (!text.empty()) text += line();
    text += line("No " + std::string(direction.name) + " traffic for " + std::to_string(*view.silentDays) +
                 " days or more, as of " + asOf + ":");
    text += line();
    std::size_t count = 0;
    for (const history::BaseLastTraffic& base : bases) {
      const std::string& last = base.*direction.last;
      if (!silent(last)) continue;
      ++count;
      text += line(padRight(visibleText(base.fileName), kNameWidth) + padLeft(std::to_string(base.boardNumber), 7) +
                   "  " + padRight(lastText(last), 13) + padLeft(daysText(last), 6) + "  " + visibleText(base.name));
    }
    text += line();
    text += line("Total:  " + std::to_string(count) + " of " + std::to_string(bases.size()));
  }
  return text + leftOutNote(leftOut);
}

void showHistory(Console& console, const std::string& databasePath, const HistoryViewSettings& view,
                 const CalendarDay& today) {
  history::LedgerReader ledger(console, databasePath);
  switch (view.show) {
    case HistoryView::Days:
    case HistoryView::Weeks:
    case HistoryView::Months: {
      const history::Period period = view.show == HistoryView::Weeks    ? history::Period::Week
                                     : view.show == HistoryView::Months ? history::Period::Month
                                                                        : history::Period::Day;
      std::vector<std::string> days = history::readDaysWithTraffic(ledger, view.days, period);
      // The widths must be read before the writer exists, since its constructor writes the
      // heading. They are also read before days is moved into it; from then on the list is reached
      // through writer.days().
      const history::DaysWidths widths = history::readDaysWidths(ledger, days, period);
      DaysViewWriter writer(
          std::move(days), widths, history::BoardNames(ledger), view.format,
          [&](std::string_view part) { console.write(part); }, period);
      // The reader is told the writer's own order, which keeps the cells of a text or JSON row
      // together without holding the whole history in memory.
      history::readDayCells(
          ledger, writer.days(), writer.order(), [&](const history::DayCell& cell) { writer.add(cell); }, period);
      writer.finish(history::unreadableDays(ledger));
      break;
    }
    case HistoryView::Totals: {
      // An empty string stands for an open end, both for the reader and for the heading.
      const std::string since = view.since ? isoDay(resolveDay(*view.since, today)) : std::string();
      const std::string until = view.until ? isoDay(resolveDay(*view.until, today)) : std::string();
      // Rows without a readable day are counted only when a since or until is given; otherwise 0
      // is passed and the note stays away.
      const bool dated = !since.empty() || !until.empty();
      console.write(formatTotalsView(history::readTotals(ledger, since, until), history::BoardNames(ledger), since,
                                     until, view, dated ? history::unreadableDays(ledger) : 0));
      break;
    }
    case HistoryView::Silent:
      console.write(formatSilentView(history::readLastTraffic(ledger), today, view, history::unreadableDays(ledger)));
      break;
    case HistoryView::None:
      break;
  }
}

}  // namespace qv
