#include "report/page_history.h"

#include <map>

namespace qv {

// The ledger holds names as UTF-8, as the page does: they are compared and
// shown as they are.
PageHistory readPageHistory(Console& console, const std::string& databasePath, TrafficData& data,
                            const CalendarDay& today) {
  history::LedgerReader ledger(console, databasePath);
  const history::LastDays last = history::readLastDays(ledger, kPageChartDays);
  std::map<std::string, const history::NameDays*> byName;
  for (const history::NameDays& name : last.names) byName[name.name] = &name;
  std::map<std::string, BaseCounts> undated;
  for (const history::NameTotal& name : history::readUndated(ledger)) undated[name.name] = name.counts;
  for (BaseTraffic& base : data.bases) {
    base.days.clear();
    if (const auto found = undated.find(base.fileName); found != undated.end()) {
      base.days.push_back({"", found->second.inbound, found->second.outbound});
    }
    const auto found = byName.find(base.fileName);
    if (found == byName.end()) continue;
    for (std::size_t k = 0; k < last.days.size(); ++k) {
      const BaseCounts& counts = found->second->days[k];
      if (counts.any()) base.days.push_back({last.days[k], counts.inbound, counts.outbound});
    }
  }
  return {static_cast<int>(last.days.size()), today, history::readLastTraffic(ledger)};
}

}  // namespace qv
