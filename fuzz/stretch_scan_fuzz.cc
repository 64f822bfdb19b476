// A mail log's date window scanned by one reader front to back and in
// stretches side by side: the counts, the last header, and how the window
// ended must come out the same, whatever the bytes; counted by day, both
// ways must give the days and unknown names the careful scan gives line by
// line. The first bytes pick the stretch length, the threads, the
// stretches read alone, a TO date and whether whole lines only are read (a
// purging run's scan).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "tests/support/window_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const qv::StretchPlan plan{1U + data[1] % 4U, 1U + data[0] % 200U, data[1] / 4U % 4U};
  const qv::MailDate to = data[2] % 2 == 0 ? qv::MailDate{}
                                           : qv::MailDate{static_cast<std::uint8_t>(1 + data[2] / 2 % 12),
                                                          static_cast<std::uint8_t>(1 + data[3] % 28), 95};
  const bool lines = data[3] >= 128;
  const qv::test::LogAt log(std::string(reinterpret_cast<const char*>(data) + 4, size - 4));
  static const qv::FastPath path = qv::test::runnablePaths().back();  // the same for every input
  // The whole log in one buffer, as the default one holds it.
  const std::size_t buffer = qv::TextReader::bufferFor(static_cast<std::int64_t>(log.text().size()));
  const qv::test::Outcome whole = qv::test::frontToBack(log, 0, to, path, buffer, false, lines);
  FUZZ_CHECK(qv::test::inStretches(log, 0, to, path, plan, buffer, false, lines).describe() == whole.describe());
  const std::string careful = qv::test::carefulByDay(log, 0, to, lines).describe();
  FUZZ_CHECK(qv::test::frontToBack(log, 0, to, path, buffer, true, lines).describe() == careful);
  FUZZ_CHECK(qv::test::inStretches(log, 0, to, path, plan, buffer, true, lines).describe() == careful);
  return 0;
}
