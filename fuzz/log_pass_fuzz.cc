// The ledger's pass over a log, the quick way against the careful one: where
// it stops, the lines it takes, the section open there and each day's sums
// by name must come out the same, whatever the bytes. The first bytes pick
// the stretch length, the threads, the stretches read alone, where a run
// over a shorter log stopped and how much of the log is there.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "tests/support/log_pass_check.h"
#include "tests/support/window_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const qv::StretchPlan plan{1U + data[1] % 4U, 1U + data[0] % 200U, data[1] / 4U % 4U};
  const qv::test::LogAt log(std::string(reinterpret_cast<const char*>(data) + 5, size - 5));
  const std::uint64_t length = log.text().size();
  const std::uint64_t before = length * data[2] / 255;
  const std::uint64_t end = before + (length - before) * data[3] / 255;
  // The board and the fast path this processor runs best are the same for every input.
  static const qv::BaseTable board = [] {
    qv::BaseTable table = qv::test::tableOf({"ABC", "NET", "ABC"});
    table.unselected.push_back({qv::ShortText<8>("NOBASE"), 7, true, "No base", qv::kEchoMailBase});
    return table;
  }();
  static const qv::FastPath best = qv::test::runnablePaths().back();
  const qv::history::PassResult earlier =
      qv::history::passOverLog(log, 0, before, qv::HeaderDate{}, [](const auto&, const auto&) {});
  const qv::FastPath path = data[4] % 2 == 0 ? qv::FastPath::Off : best;
  FUZZ_CHECK(qv::test::quickPass(log, earlier.end, end, earlier.section, board, plan, path) ==
             qv::test::carefulPass(log, earlier.end, end, earlier.section));
  return 0;
}
