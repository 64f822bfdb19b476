// The window's traffic day by day, written as its parts are joined in the
// log's order: each part's counts go to the day of the header that opened
// their section, the window's start header for what lies before the first.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "bbs/base_table.h"
#include "log/daily_traffic.h"
#include "log/header_date.h"
#include "log/traffic_tally.h"
#include "log/window_lines.h"

namespace qv {

// The table a window counted by day is indexed by: the selected bases, then
// the board's bases outside the selection, so that their lines count in
// rows as fast as the selected ones' do instead of by name.
BaseTable withOutsideBases(const BaseTable& bases);

class DayBook final : public PartsInOrder {
 public:
  // The days go to daily, a row of the selected bases each; indexed is the
  // table the scan's index was built on (its first selectedBases entries
  // the selected ones); start is the date of the header that opened the
  // window.
  DayBook(DailyTraffic& daily, const BaseTable& indexed, std::size_t selectedBases, const HeaderDate& start);

  // The part that follows the parts added so far; rest is what it counted
  // after its last cut.
  void add(const WindowPart& part, const TrafficCounts& rest) override;

 private:
  void openDay(const HeaderDate& date);
  void addCounts(const TrafficCounts& counts);
  void addNames(const std::map<std::string, BaseCounts>& names, const std::vector<std::size_t>& quiet);

  DailyTraffic& daily_;
  const BaseTable& indexed_;
  std::size_t selectedBases_;
  std::vector<BaseCounts>* day_ = nullptr;
};

}  // namespace qv
