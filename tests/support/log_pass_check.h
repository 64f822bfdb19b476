// The ledger's pass over a log taken two ways, the careful one line by line
// and the quick one, described whole so that tests and the fuzzer can hold
// them side by side. Header-only, without the test framework.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "bbs/base_table.h"
#include "history/log_pass.h"
#include "log/header_date.h"
#include "text/byte_source.h"

namespace qv::test {

// Where a pass stopped, the lines it took, the section open there, and
// each day's sums by name (a section may come in more than one call).
class PassSums {
 public:
  history::SectionSink sink() {
    return [this](const std::string& day, const history::SectionCounts& counts) {
      for (const auto& [name, base] : counts) {
        BaseCounts& sum = sums_[{day, name}];
        sum.inbound += base.inbound;
        sum.outbound += base.outbound;
      }
    };
  }

  std::string describe(const history::PassResult& result) const {
    std::string text = "end " + std::to_string(result.end) + ", lines " + std::to_string(result.lines) + ", failed " +
                       std::to_string(result.failed) + ", section " + result.section.day.str() + "/" +
                       result.section.month.str() + "/" + result.section.year.str();
    for (const auto& [key, base] : sums_) {
      text += "\n" + (key.first.empty() ? "no date" : key.first) + " (" + key.second + ") " +
              std::to_string(base.inbound) + "/" + std::to_string(base.outbound);
    }
    return text;
  }

 private:
  std::map<std::pair<std::string, std::string>, BaseCounts> sums_;
};

inline std::string carefulPass(const PositionedSource& log, std::uint64_t from, std::uint64_t size,
                               const HeaderDate& section) {
  PassSums sums;
  return sums.describe(history::passOverLog(log, from, size, section, sums.sink()));
}

inline std::string quickPass(const PositionedSource& log, std::uint64_t from, std::uint64_t size,
                             const HeaderDate& section, const BaseTable& board, const StretchPlan& plan,
                             FastPath path) {
  PassSums sums;
  return sums.describe(history::passOverLogQuickly(log, from, size, section, sums.sink(), board, plan, path));
}

}  // namespace qv::test
