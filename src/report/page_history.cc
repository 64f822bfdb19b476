#include "report/page_history.h"

#include <map>

#include "text/cp437.h"

namespace qv {

PageHistory readPageHistory(Console& console, const std::string& databasePath, TrafficData& data,
                            const CalendarDay& today) {
  history::LedgerReader ledger(console, databasePath);
  const history::LastDays last = history::readLastDays(ledger, kPageHistoryDays);
  std::map<std::string, const history::NameDays*> byName;
  for (const history::NameDays& name : last.names) byName[utf8FromCp437(name.name)] = &name;
  for (BaseTraffic& base : data.bases) {
    base.days.clear();
    const auto found = byName.find(base.fileName);
    if (found == byName.end()) continue;
    for (std::size_t k = 0; k < last.days.size(); ++k) {
      const BaseCounts& counts = found->second->days[k];
      if (counts.any()) base.days.push_back({last.days[k], counts.inbound, counts.outbound});
    }
  }
  PageHistory history{static_cast<int>(last.days.size()), today, history::readLastTraffic(ledger)};
  for (history::BaseLastTraffic& base : history.bases) {
    base.fileName = utf8FromCp437(base.fileName);
    base.name = utf8FromCp437(base.name);
  }
  return history;
}

}  // namespace qv
