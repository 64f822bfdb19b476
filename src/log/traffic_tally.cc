#include "log/traffic_tally.h"

namespace qv {

std::size_t lookupBase(const BaseTable& bases, std::string_view name) {
  for (std::size_t i = 0; i < bases.entries.size(); ++i) {
    if (bases.entries[i].fileName.view() == name) return i + 1;
  }
  return 0;
}

std::optional<std::uint16_t> parseLineCount(std::string_view text) {
  constexpr std::uint32_t kLargest = 65535;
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
  if (i == digitsFrom || i != text.size()) return std::nullopt;
  if (value > kLargest || (negative && value != 0)) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::optional<std::uint16_t> lineCount(const TrafficLine& traffic) {
  if (traffic.direction == TrafficDirection::None) return std::nullopt;
  return parseLineCount(traffic.count);
}

namespace {

// Adds the line's count to the base at entry (from 1); entry 0 adds nothing.
void addTraffic(BaseTable& bases, std::size_t entry, const TrafficLine& traffic) {
  if (entry == 0) return;
  std::optional<std::uint16_t> count = lineCount(traffic);
  if (!count) return;
  BaseEntry& base = bases.entries[entry - 1];
  if (traffic.direction == TrafficDirection::Inbound) {
    base.inbound += *count;
  } else {
    base.outbound += *count;
  }
}

}  // namespace

void tallyTrafficLine(BaseTable& bases, std::string_view line) {
  std::optional<TrafficLine> traffic = splitTrafficLine(line);
  if (traffic) addTraffic(bases, lookupBase(bases, traffic->name), *traffic);
}

void tallyTraffic(BaseTable& bases, const BaseIndex& index, const TrafficLine& traffic) {
  if (traffic.direction == TrafficDirection::None) return;  // spares the lookup
  addTraffic(bases, lookupBase(index, traffic.name), traffic);
}

}  // namespace qv
