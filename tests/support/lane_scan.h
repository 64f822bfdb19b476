// A whole mail log walked the way the scan walks its window, once line by
// line through classifyLine and tallyTraffic and once with the fast lane
// taking what it can, so tests and the fuzzer can hold the two side by side.
// Header-only, without the test framework, for the fuzz targets too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/base_table.h"
#include "draw.h"  // beside this header
#include "log/base_index.h"
#include "log/mail_log_format.h"
#include "log/traffic_lane.h"
#include "log/traffic_tally.h"
#include "text/byte_source.h"
#include "text/text_reader.h"

namespace qv::test {

// Hands out a text in reads of at most chunk bytes.
class TextSource : public ByteSource {
 public:
  explicit TextSource(std::string_view text, std::size_t chunk = std::size_t{1} << 20) : text_(text), chunk_(chunk) {}
  long read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, text_.size()});
    std::memcpy(buffer, text_.data(), n);
    text_.remove_prefix(n);
    return static_cast<long>(n);
  }

 private:
  std::string_view text_;
  std::size_t chunk_;
};

struct LogTally {
  std::vector<std::int64_t> inbound, outbound;  // per entry of the table
  std::vector<std::string> headers;             // every date header, in order
  std::size_t laneBytes = 0;                    // bytes the lane took

  bool operator==(const LogTally& other) const {
    return inbound == other.inbound && outbound == other.outbound && headers == other.headers;
  }
};

// Every line of log counted into a copy of bases: with the lane of that kind
// first wherever it can, or (no kind) each line the careful way. The reader's
// buffer is bufferSize bytes, and the log comes in reads of chunk bytes.
inline LogTally tallyLog(std::string_view log, BaseTable bases, std::optional<LaneKind> lane,
                         std::size_t bufferSize = TextReader::kDefaultBuffer,
                         std::size_t chunk = std::size_t{1} << 20) {
  const BaseIndex index = buildBaseIndex(bases);
  TextSource source(log, chunk);
  TextReader reader(source, bufferSize);
  LogTally tally;
  TrafficLine traffic;
  std::string_view line;
  while (true) {
    if (lane) {
      const std::size_t taken = tallyPlainLines(reader.buffered(), bases, index, *lane);
      reader.advance(taken);
      tally.laneBytes += taken;
    }
    if (!reader.nextLine(line)) break;
    switch (classifyLine(line, traffic)) {
      case LineKind::DateHeader:
        tally.headers.emplace_back(line);
        break;
      case LineKind::Traffic:
        tallyTraffic(bases, index, traffic);
        break;
      case LineKind::Other:
        break;
    }
  }
  for (const BaseEntry& entry : bases.entries) {
    tally.inbound.push_back(entry.inbound);
    tally.outbound.push_back(entry.outbound);
  }
  return tally;
}

// The lane kinds this processor runs, None included.
inline std::vector<LaneKind> runnableLanes() {
  std::vector<LaneKind> kinds;
  for (LaneKind kind : {LaneKind::None, LaneKind::Avx2, LaneKind::Avx512}) {
    if (laneRuns(kind)) kinds.push_back(kind);
  }
  return kinds;
}

}  // namespace qv::test
