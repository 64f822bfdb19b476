// The traffic history on the traffic page: with a ledger, the page's charts
// show the ledger's last days with traffic instead of the window alone, and
// a table tells when each base of the run last had traffic each way.
#pragma once

#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/console.h"
#include "history/ledger_views.h"
#include "report/traffic_data.h"

namespace qv {

// The most days the page's charts show: the ledger's last days with
// traffic, or a long window's last days with traffic. It keeps the page's
// size and drawing time with the traffic, not with the span of its dates.
inline constexpr int kPageChartDays = 90;

struct PageHistory {
  int days = 0;                                 // days with traffic the charts show
  CalendarDay today;                            // what the days since count to
  std::vector<history::BaseLastTraffic> bases;  // the run's bases
};

// Reads the ledger at databasePath once this run's entry is committed: each
// base's days in data become its days among the ledger's last
// kPageChartDays days with traffic (matched by file name), with the
// ledger's undated traffic as an undated day, and the result tells when
// each base of the run last had traffic. A ledger that cannot be read ends
// the run as the views do.
PageHistory readPageHistory(Console& console, const std::string& databasePath, TrafficData& data,
                            const CalendarDay& today);

}  // namespace qv
