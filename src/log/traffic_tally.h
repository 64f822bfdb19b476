// Adds the message count of one traffic line to the base it names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "bbs/base_table.h"
#include "log/base_index.h"
#include "log/mail_log_format.h"

namespace qv {

// A line's count text as a message count: leading blanks, an optional sign,
// one or more digits and nothing after them. A count outside 0 to
// grammar::kLargestCount (a minus with a non-zero value, or a larger
// number) is no count either.
std::optional<std::uint16_t> parseLineCount(std::string_view text);

// The count a traffic line moves: none without a direction or a readable
// count.
std::optional<std::uint16_t> lineCount(const TrafficLine& traffic);

// What a scan of the log counts, before it goes into the base table: the
// inbound and outbound messages of each entry. Row 0 takes the lines that
// name no base, so that adding needs no test.
class TrafficCounts {
 public:
  // Rows for entries 0 to entries: as many as the table the index was built on.
  explicit TrafficCounts(std::size_t entries) : rows_(entries + 1) {}
  std::size_t entries() const { return rows_.size() - 1; }

  void add(std::size_t entry, TrafficDirection direction, std::uint16_t count) {
    rows_[entry][direction == TrafficDirection::Outbound ? 1 : 0] += count;
  }
  std::int64_t inbound(std::size_t entry) const { return rows_[entry][0]; }
  std::int64_t outbound(std::size_t entry) const { return rows_[entry][1]; }

  void clear() { rows_.assign(rows_.size(), {}); }
  // Adds these counts to into's, or to the table's entries.
  void addTo(TrafficCounts& into) const;
  void addTo(BaseTable& bases) const;

 private:
  std::vector<std::array<std::int64_t, 2>> rows_;
};

// The same as tallyTrafficLine for a line already taken apart, its base
// found through the table's index, into counts.
void tallyTraffic(TrafficCounts& counts, const BaseIndex& index, const TrafficLine& traffic);

}  // namespace qv
