// One mail log line through the log grammar and the tally, checked against
// what the line itself says: a header is exactly a line with ten hyphens in a
// row, its date texts come from their columns, a traffic line's name is at
// most 8 characters from between its first parentheses, and a line adds at
// most one count, to one base, in one direction.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/base_table.h"
#include "fuzz/fuzz_check.h"
#include "log/mail_log_format.h"
#include "log/traffic_tally.h"
#include "tests/support/line_tally.h"
#include "text/text_ops.h"

namespace {

bool within(std::string_view part, std::string_view whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

// A date text as columns first..first+1 give it, a leading blank made '0'.
std::string expectedDateText(std::string_view line, long column) {
  const auto first = static_cast<std::size_t>(column);
  std::string text(first <= line.size() ? line.substr(first - 1, qv::grammar::kDateWidth) : std::string_view{});
  if (!text.empty() && text[0] == ' ') text[0] = '0';
  return text;
}

void checkHeader(std::string_view line) {
  bool header = qv::isDateHeader(line);
  FUZZ_CHECK(header == (line.find(qv::grammar::kHeaderMark) != std::string_view::npos));

  qv::HeaderDate date{"xx", "xx", "xx"};
  qv::readHeaderDate(line, date);
  const qv::ShortText<2>& month = date.month;
  FUZZ_CHECK(date.day == expectedDateText(line, qv::grammar::kDayColumn));
  FUZZ_CHECK(date.year == expectedDateText(line, qv::grammar::kYearColumn));
  const auto monthAt = static_cast<std::size_t>(qv::grammar::kMonthColumn);
  std::string_view name =
      line.size() >= monthAt ? line.substr(monthAt - 1, qv::grammar::kMonthLetters) : std::string_view{};
  bool known = false;
  for (std::size_t m = 1; m <= 12; ++m) {
    if (name == qv::MonthNames[m - 1].substr(0, qv::grammar::kMonthLetters)) {
      known = true;
      FUZZ_CHECK(qv::numericValue(month) == static_cast<std::int16_t>(m));
      FUZZ_CHECK(month.size() == 2 && month[0] != ' ');
    }
  }
  if (!known) FUZZ_CHECK(month == "xx");
}

void checkTraffic(std::string_view line) {
  std::optional<qv::TrafficLine> traffic = qv::splitTrafficLine(line);
  std::size_t open = line.find(qv::grammar::kNameOpen);
  std::size_t close = line.find(qv::grammar::kNameClose);
  bool candidate = open != std::string_view::npos && close != std::string_view::npos &&
                   line.find(qv::grammar::kPurge) == std::string_view::npos;
  FUZZ_CHECK(traffic.has_value() == candidate);
  if (!traffic) return;

  std::string_view name = traffic->name;
  FUZZ_CHECK(name.size() <= qv::grammar::kNameWidth);
  std::string_view between = close > open ? line.substr(open + 1, close - open - 1) : std::string_view{};
  FUZZ_CHECK(qv::trimBlanks(between).substr(0, qv::grammar::kNameWidth) == name);

  bool inbound = line.find(qv::grammar::kInbound) != std::string_view::npos;
  bool outbound = line.find(qv::grammar::kOutbound) != std::string_view::npos;
  qv::TrafficDirection expected = inbound    ? qv::TrafficDirection::Inbound
                                  : outbound ? qv::TrafficDirection::Outbound
                                             : qv::TrafficDirection::None;
  FUZZ_CHECK(traffic->direction == expected);
  FUZZ_CHECK(within(traffic->count, line));
  if (expected == qv::TrafficDirection::None || line.find(qv::grammar::kOf) == std::string_view::npos) {
    FUZZ_CHECK(traffic->count.empty());
  } else if (!traffic->count.empty()) {
    // The count ends two columns before the first "of".
    std::size_t end = static_cast<std::size_t>(traffic->count.data() - line.data()) + traffic->count.size();
    FUZZ_CHECK(end + 1 == line.find(qv::grammar::kOf));
  }

  // The tally: two bases of that name (only the first may count), one other.
  qv::BaseTable bases;
  bases.entries.resize(3);
  bases.entries[0].fileName = "OTHER";
  bases.entries[1].fileName = name;
  bases.entries[2].fileName = name;
  if (name == "OTHER") return;
  qv::test::tallyTrafficLine(bases, line);
  FUZZ_CHECK(bases.entries[0].inbound == 0 && bases.entries[0].outbound == 0);
  FUZZ_CHECK(bases.entries[2].inbound == 0 && bases.entries[2].outbound == 0);
  const qv::BaseEntry& hit = bases.entries[1];
  constexpr std::int64_t kLargest = qv::grammar::kLargestCount;
  FUZZ_CHECK(hit.inbound >= 0 && hit.inbound <= kLargest && hit.outbound >= 0 && hit.outbound <= kLargest);
  FUZZ_CHECK(hit.inbound == 0 || expected == qv::TrafficDirection::Inbound);
  FUZZ_CHECK(hit.outbound == 0 || expected == qv::TrafficDirection::Outbound);
  std::optional<std::uint16_t> count = qv::parseLineCount(traffic->count);
  FUZZ_CHECK(hit.inbound + hit.outbound == (count ? *count : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader has already cut the line to the longest it keeps.
  std::string_view line(reinterpret_cast<const char*>(data),
                        size < qv::grammar::kLongestLine ? size : qv::grammar::kLongestLine);
  checkHeader(line);
  if (!qv::isDateHeader(line)) checkTraffic(line);
  return 0;
}
