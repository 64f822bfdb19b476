// A whole mail log through the scan's fast path and, line by line, through
// classifyLine and tallyTraffic: every base's counts and every date header
// must come out the same, for every fast path this processor runs, whatever
// the bytes. The first byte picks the reader's buffer size, so lines fall
// across refills at every place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tests/support/line_scan.h"

namespace {

// Names the mail processor writes and names no file name can be; a repeated
// name (only its first entry may count) and an empty one.
qv::BaseTable fuzzTable() {
  qv::BaseTable table;
  for (std::string_view name : {"ABC", "LINUX52", "ABCDEFGH", "ABC", "", "abc", "AB C", "A", "F1", "F2"}) {
    qv::BaseEntry entry;
    entry.fileName = name;
    table.entries.push_back(entry);
  }
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The last: the whole log in one buffer, as the default one holds it.
  static constexpr std::size_t kBuffers[] = {1, 7, 64, 65, 128, 300, 4096, 0};
  const std::string_view log(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t buffer = kBuffers[data[0] % std::size(kBuffers)];
  if (buffer == 0) buffer = qv::TextReader::bufferFor(static_cast<std::int64_t>(log.size()));
  // The table, its index and the paths this processor runs are the same for every input.
  static const qv::BaseTable table = fuzzTable();
  static const qv::BaseIndex index = qv::buildBaseIndex(table);
  static const std::vector<qv::FastPath> paths = qv::test::runnablePaths();
  const qv::test::LogTally careful = qv::test::tallyLog(log, table, index, qv::FastPath::Off, buffer);
  for (qv::FastPath path : paths) {
    FUZZ_CHECK(qv::test::tallyLog(log, table, index, path, buffer) == careful);
  }
  return 0;
}
