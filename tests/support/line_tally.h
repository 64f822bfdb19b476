// The plain references the base index and the scan's counting are held to
// by the tests and the fuzz targets: a base looked up by walking the table,
// and one log line tallied straight into the table, as the original
// program counted. Header-only, without the test framework.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bbs/base_table.h"
#include "log/mail_log_format.h"
#include "log/traffic_tally.h"

namespace qv::test {

// Entry number (from 1) of the first base whose file name is exactly name,
// case included; 0 when there is none.
inline std::size_t lookupBase(const BaseTable& bases, std::string_view name) {
  for (std::size_t i = 0; i < bases.entries.size(); ++i) {
    if (bases.entries[i].fileName.view() == name) return i + 1;
  }
  return 0;
}

// Adds the count of one log line (not a date header) to the inbound or the
// outbound counter of the base it names; a line that names no base of the
// table, has no direction or no readable count changes nothing.
inline void tallyTrafficLine(BaseTable& bases, std::string_view line) {
  std::optional<TrafficLine> traffic = splitTrafficLine(line);
  if (!traffic || traffic->direction == TrafficDirection::None) return;
  const std::size_t entry = lookupBase(bases, traffic->name);
  const std::optional<std::uint16_t> count = lineCount(*traffic);
  if (entry == 0 || !count) return;
  BaseEntry& base = bases.entries[entry - 1];
  (traffic->direction == TrafficDirection::Inbound ? base.inbound : base.outbound) += *count;
}

}  // namespace qv::test
