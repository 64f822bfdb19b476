// A whole mail log walked the way the scan walks its window, once line by
// line through classifyLine and tallyTraffic and once with the fast path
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
#include "log/fast_path.h"
#include "log/mail_log_format.h"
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
  std::size_t fastBytes = 0;                    // bytes the fast path took

  bool operator==(const LogTally& other) const {
    return inbound == other.inbound && outbound == other.outbound && headers == other.headers;
  }
};

// Keeps every date header it is handed, and never stops the fast path.
class HeaderList final : public LineSink {
 public:
  explicit HeaderList(std::vector<std::string>& headers) : headers_(headers) {}
  bool dateHeader(std::string_view line) override {
    headers_.emplace_back(line);
    return true;
  }

 private:
  std::vector<std::string>& headers_;
};

// Every line of log counted for the entries of bases: the fast path of that
// kind first wherever it can, then the line it stops in front of the
// careful way (with FastPath::Off every line the careful way). The reader's
// buffer is bufferSize bytes, and the log comes in reads of chunk bytes.
// index is bases' (built once by a caller that tallies many logs).
inline LogTally tallyLog(std::string_view log, const BaseTable& bases, const BaseIndex& index, FastPath path,
                         std::size_t bufferSize = TextReader::kDefaultBuffer,
                         std::size_t chunk = std::size_t{1} << 20) {
  TextSource source(log, chunk);
  TextReader reader(source, bufferSize);
  LogTally tally;
  TrafficCounts counts(bases.entries.size());
  HeaderList headers(tally.headers);
  TrafficLine traffic;
  std::string_view line;
  while (true) {
    const std::size_t taken = tallyLines(reader.buffered(), index, counts, headers, path);
    reader.advance(taken);
    tally.fastBytes += taken;
    if (!reader.nextLine(line)) break;
    switch (classifyLine(line, traffic)) {
      case LineKind::DateHeader:
        tally.headers.emplace_back(line);
        break;
      case LineKind::Traffic:
        tallyTraffic(counts, index, traffic);
        break;
      case LineKind::Other:
        break;
    }
  }
  for (std::size_t entry = 1; entry <= bases.entries.size(); ++entry) {
    tally.inbound.push_back(counts.inbound(entry));
    tally.outbound.push_back(counts.outbound(entry));
  }
  return tally;
}

// The fast paths this processor runs, Off (the careful way) first; the
// scalar way runs everywhere.
inline LogTally tallyLog(std::string_view log, const BaseTable& bases, FastPath path,
                         std::size_t bufferSize = TextReader::kDefaultBuffer,
                         std::size_t chunk = std::size_t{1} << 20) {
  return tallyLog(log, bases, buildBaseIndex(bases), path, bufferSize, chunk);
}

inline std::vector<FastPath> runnablePaths() {
  std::vector<FastPath> paths;
  for (FastPath path :
       {FastPath::Off, FastPath::Scalar, FastPath::Sse2, FastPath::Avx2, FastPath::Avx512, FastPath::Neon}) {
    if (fastPathRuns(path)) paths.push_back(path);
  }
  return paths;
}

inline std::string pathName(FastPath path) {
  switch (path) {
    case FastPath::Off:
      return "careful way";
    case FastPath::Scalar:
      return "scalar fast path";
    case FastPath::Sse2:
      return "SSE2 fast path";
    case FastPath::Avx2:
      return "AVX2 fast path";
    case FastPath::Avx512:
      return "AVX-512 fast path";
    case FastPath::Neon:
      return "NEON fast path";
  }
  return "?";
}

}  // namespace qv::test
