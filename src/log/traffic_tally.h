// Adds the message count of one traffic line to the base it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bbs/base_table.h"
#include "log/base_index.h"
#include "log/mail_log_format.h"

namespace qv {

// Entry number (from 1) of the first base whose file name is exactly name,
// case included; 0 when there is none.
std::size_t lookupBase(const BaseTable& bases, std::string_view name);

// A line's count text as a message count: leading blanks, an optional sign,
// one or more digits and nothing after them. A count outside 0..65535 (a
// minus with a non-zero value, or 65536 and more) is no count either.
std::optional<std::uint16_t> parseLineCount(std::string_view text);

// The count a traffic line moves: none without a direction or a readable
// count.
std::optional<std::uint16_t> lineCount(const TrafficLine& traffic);

// Adds the count of one log line (not a date header) to the inbound or the
// outbound counter of the base it names; a line that names no base of the
// table, has no direction or no readable count changes nothing.
void tallyTrafficLine(BaseTable& bases, std::string_view line);

// The same for a line already taken apart, its base found through the
// table's index (built from this table).
void tallyTraffic(BaseTable& bases, const BaseIndex& index, const TrafficLine& traffic);

}  // namespace qv
