// The looks at the traffic history: the last days with traffic, totals over
// a period, and the bases gone silent, as text for the console or as CSV
// and JSON for scripts. Text lines end as the console's do.
#pragma once

#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/console.h"
#include "history/ledger_views.h"
#include "settings/history_view_settings.h"

namespace qv {

// The last days with traffic, a column each, a row per name: seven days fit
// 79 columns.
std::string formatDaysView(const history::LastDays& days, HistoryFormat format);

// Totals per name from since to until ("" for no bound), sorted and cut to
// the top rows as view asks.
std::string formatTotalsView(std::vector<history::NameTotal> totals, const std::string& since, const std::string& until,
                             const HistoryViewSettings& view);

// When each base of the last run last had traffic each way, and the days
// since, as of today; with --silent only those silent that long, each way.
std::string formatSilentView(const std::vector<history::BaseLastTraffic>& bases, const CalendarDay& today,
                             const HistoryViewSettings& view);

// Reads the ledger at databasePath and prints the view settings ask for.
void showHistory(Console& console, const std::string& databasePath, const HistoryViewSettings& view,
                 const CalendarDay& today);

}  // namespace qv
