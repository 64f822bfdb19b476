// The run's traffic as one web page a sysop opens from disk or puts on the
// board's web site: its styles, its script and its charts are inside it,
// and it fetches nothing, so it works offline and from a file:// URL.
#pragma once

#include <string>

#include "report/page_history.h"
#include "report/traffic_data.h"

namespace qv {

// The page: the board, the period, when and by which version it was made;
// a chart of inbound and outbound messages per day with its scale (every
// day of a span of up to kPageChartDays days, else the last kPageChartDays
// days with traffic); the report's table (sorted by any column a click
// chooses) with a small per-day chart in each base's row; the bases
// without inbound and without outbound traffic; the names the log counted
// for no reported base. Each section says which days it shows. With
// history, the charts show the traffic history's last days instead of the
// window, a second table gives each base's traffic over them beside its
// chart, and a last one tells when each base last had traffic.
std::string formatTrafficPage(const TrafficData& data, const PageHistory* history = nullptr);

}  // namespace qv
