// The window's traffic day by day, and the traffic of names no base of the
// table has: what the data files for scripts show beyond the report. The
// scan keeps it only when asked, as its memory grows with days times bases.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv {

struct BaseCounts {
  std::int64_t inbound = 0;
  std::int64_t outbound = 0;
  bool any() const { return inbound != 0 || outbound != 0; }
  friend bool operator==(const BaseCounts&, const BaseCounts&) = default;
};

struct DailyTraffic {
  // A counted line is dated by the header that opened its section, as
  // YYYY-MM-DD with the full year; a header that names no calendar date
  // (an unknown month, a 31st of April) dates its section "". The counts
  // of table entry k stand at [k - 1].
  std::map<std::string, std::vector<BaseCounts>> days;
  // Names that traffic lines of the window counted for, that no entry has.
  std::map<std::string, BaseCounts> otherNames;
};

}  // namespace qv
