/*
 * Turns a traffic line's count text into a number and adds it to the counters of the base it
 * names; those counters are later added to another set or to the base table. A line without a
 * direction or valid count changes nothing. Both addTo forms leave their source intact, so
 * repeating one counts it twice.
 */
#include "log/traffic_tally.h"

#include <algorithm>

namespace qv {

std::optional<std::uint16_t> parseLineCount(std::string_view text) {
  constexpr std::uint32_t kLargest = grammar::kLargestCount;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t digitsFrom = i;
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Stop growing once past the largest count, so a long run of digits
    // cannot overflow; leading zeros keep the value at 0 meanwhile.
    if (value <= kLargest) value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  // Refuses empty text, a lone sign and anything after the digits, even a blank: "12 " is no
  // count.
  if (i == digitsFrom || i != text.size()) return std::nullopt;
  // The sign matters only here: "-0" gives 0, "-5" gives none.
  if (value > kLargest || (negative && value != 0)) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::optional<std::uint16_t> lineCount(const TrafficLine& traffic) {
  if (traffic.direction == TrafficDirection::None) return std::nullopt;
  return parseLineCount(traffic.count);
}

void TrafficCounts::addTo(TrafficCounts& into) const {
  for (std::size_t entry = 0; entry < rows_.size() && entry < into.rows_.size(); ++entry) {
    into.rows_[entry][0] += rows_[entry][0];
    into.rows_[entry][1] += rows_[entry][1];
  }
}

void TrafficCounts::addTo(BaseTable& bases) const {
  // Row 0 has no table entry, so row n goes to entries[n - 1]; with 3 bases and 6 rows, min(4, 6)
  // - 1 stops at row 3.
  const std::size_t entries = std::min(bases.entries.size() + 1, rows_.size()) - 1;
  for (std::size_t entry = 1; entry <= entries; ++entry) {
    bases.entries[entry - 1].inbound += inbound(entry);
    bases.entries[entry - 1].outbound += outbound(entry);
  }
}

void tallyTraffic(TrafficCounts& counts, const BaseIndex& index, const TrafficLine& traffic) {
  if (traffic.direction == TrafficDirection::None) return;  // spares the lookup
  const std::optional<std::uint16_t> count = lineCount(traffic);
  if (count) counts.add(lookupBase(index, traffic.name), traffic.direction, *count);
}

}  // namespace qv
