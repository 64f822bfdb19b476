// The looks at the traffic history: the last days with traffic, totals over
// a period, and the bases gone silent, as text for the console or as CSV
// and JSON for scripts. Text lines end as the console's do, and show a
// name's control characters as cat -v does, never as the terminal's
// instructions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/console.h"
#include "history/ledger_views.h"
#include "settings/history_view_settings.h"

namespace qv {

// The last days with traffic, a column each, a row per name. Written as the
// ledger's cells come, in order(): a row is written when its name's cells
// are all in, so the view holds one row and the day totals however many
// names and days there are. widths are the widest cell and total texts,
// which the text's columns are sized by.
class DaysViewWriter {
 public:
  using Sink = std::function<void(std::string_view)>;
  // board names each row's base as the last run saw the board.
  // days are the view's days, or its weeks or months as period says.
  DaysViewWriter(std::vector<std::string> days, const history::DaysWidths& widths, history::BoardNames board,
                 HistoryFormat format, Sink sink, history::Period period = history::Period::Day);

  const std::vector<std::string>& days() const { return days_; }
  history::CellOrder order() const;
  void add(const history::DayCell& cell);
  // The last row and the totals; a text view then notes the leftOut rows
  // whose day no view can place.
  void finish(std::int64_t leftOut);

 private:
  void flushRow();
  // The text rows' width: the name, the days and the total.
  std::size_t rowWidth() const;
  std::string textRow(std::string_view name, const std::vector<BaseCounts>& cells, const BaseCounts& sum,
                      std::string_view tail) const;

  std::vector<std::string> days_;
  history::Period period_;
  std::size_t cellWidth_;
  std::size_t totalWidth_;
  history::BoardNames board_;
  HistoryFormat format_;
  Sink sink_;
  std::vector<BaseCounts> dayTotals_;
  BaseCounts total_;
  std::optional<history::NameDays> row_;
  std::size_t namesWritten_ = 0;
};

// The days view of days held whole (or weeks or months, as period says).
std::string formatDaysView(const history::LastDays& days, const history::BoardNames& board, HistoryFormat format,
                           history::Period period = history::Period::Day);

// Totals per name from since to until ("" for no bound), sorted and cut to
// the top rows as view asks; a text view names the first and last day with
// traffic of the period, gives the total of every name beside that of the
// rows shown when it is cut, and notes the leftOut rows whose day no dated
// view can place.
std::string formatTotalsView(std::vector<history::NameTotal> totals, const history::BoardNames& board,
                             const std::string& since, const std::string& until, const HistoryViewSettings& view,
                             std::int64_t leftOut = 0);

// When each base of the last run last had traffic each way, and the days
// since, as of today; with --silent only those silent that long, each way.
std::string formatSilentView(const std::vector<history::BaseLastTraffic>& bases, const CalendarDay& today,
                             const HistoryViewSettings& view, std::int64_t leftOut = 0);

// Reads the ledger at databasePath and prints the view settings ask for.
void showHistory(Console& console, const std::string& databasePath, const HistoryViewSettings& view,
                 const CalendarDay& today);

}  // namespace qv
