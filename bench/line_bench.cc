// The per-line work of a mail log scan, in nanoseconds per line: taking
// lines out of a buffered log, classifying and splitting them, finding the
// base and adding the count, line by line and through the scan's fast path.
// The lines come from the first 64 MiB of a log made by genlog
// (LINE_BENCH_LOG names it), or from a built-in mail run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "log/base_index.h"
#include "log/fast_path.h"
#include "log/mail_log_format.h"
#include "log/traffic_tally.h"
#include "support/line_scan.h"
#include "text/text_reader.h"

namespace {

// A mail run as the mail processor writes it, repeated: used when no sample
// log is named.
std::string builtInLog() {
  static constexpr std::string_view kRun[] = {
      "----------  Tue 01 Jun 99 08:23:16  Mail run started",
      "  Scanning inbound packets in C:\\TG\\INBOUND",
      "  Inbound  (FIDO12) - 2 of 2 messages tossed",
      "  Inbound  (LINUX198) - 145 of 145 messages tossed",
      "  Inbound  (C_7) - 11 of 11 messages tossed",
      "  Inbound  (GONEECHO) - 1 of 1 messages tossed",
      "  Bad packet from 2:417/35 renamed to 29282866.BAD",
      "  Inbound  (RETRO77) - 8 of 9 messages tossed",
      "  Purge    (FIDO12) - 120 of 620 messages removed",
      "  Outbound (FIDO12): 1 of 1 messages exported",
      "  Outbound (TG153): 4 of 4 messages exported",
      "  Outbound (LINUX198): 10 of 10 messages exported",
      "  Outbound (fido1): 3 of 3 messages exported",
      "  Packed mail for 1:317/7 (crash), 5 packets",
      "  Mail run complete",
  };
  std::string text;
  while (text.size() < (8u << 20)) {
    for (std::string_view line : kRun) text.append(line).append("\r\n");
  }
  return text;
}

const std::string& sampleLog() {
  static const std::string text = [] {
    const char* path = std::getenv("LINE_BENCH_LOG");
    if (path == nullptr) return builtInLog();
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    bytes.resize(64u << 20);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
  }();
  return text;
}

const std::vector<std::string_view>& sampleLines() {
  static const std::vector<std::string_view> lines = [] {
    std::vector<std::string_view> out;
    std::string_view text = sampleLog();
    while (!text.empty()) {
      std::size_t end = text.find('\r');
      if (end == std::string_view::npos) break;
      out.push_back(text.substr(0, end));
      text.remove_prefix(std::min(text.size(), end + 2));
    }
    return out;
  }();
  return lines;
}

// A board of 200 bases under the generator's names and some the log does not use.
qv::BaseTable sampleTable() {
  static constexpr std::string_view kStems[] = {"FIDO",  "C_",  "RETRO", "DOS", "BBS", "NET",  "GRP",
                                                "LINUX", "HAM", "SCI",   "ART", "TG",  "ECHO", "CHAT"};
  qv::BaseTable table;
  for (std::size_t i = 1; i <= 200; ++i) {
    for (std::string_view stem : kStems) {
      if (table.entries.size() == 200) break;
      qv::BaseEntry entry;
      entry.fileName = std::string(stem) + std::to_string(i);
      if (i % 14 == 0) table.entries.push_back(entry);
    }
    if (table.entries.size() < i) {
      qv::BaseEntry entry;
      entry.fileName = std::string(kStems[i % std::size(kStems)]) + std::to_string(i);
      table.entries.push_back(entry);
    }
  }
  table.entries.resize(200);
  return table;
}

void perLine(benchmark::State& state, std::size_t lines) {
  // Seconds per line, shown with its SI prefix (e.g. 35.2ns).
  state.counters["per_line"] = benchmark::Counter(
      static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sampleLog().size()));
}

void BM_ReadLines(benchmark::State& state) {
  std::size_t lines = 0;
  for (auto _ : state) {
    qv::test::TextSource source(sampleLog());
    qv::TextReader reader(source);
    std::string_view line;
    lines = 0;
    while (reader.nextLine(line)) {
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
  }
  perLine(state, lines);
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

void BM_ClassifyLine(benchmark::State& state) {
  const auto& lines = sampleLines();
  qv::TrafficLine traffic;
  for (auto _ : state) {
    for (std::string_view line : lines) benchmark::DoNotOptimize(qv::classifyLine(line, traffic));
  }
  perLine(state, lines.size());
}
BENCHMARK(BM_ClassifyLine)->Unit(benchmark::kMillisecond);

void BM_ClassifyAndTally(benchmark::State& state) {
  const auto& lines = sampleLines();
  const qv::BaseTable table = sampleTable();
  const qv::BaseIndex index = qv::buildBaseIndex(table);
  qv::TrafficCounts counts(table.entries.size());
  qv::TrafficLine traffic;
  for (auto _ : state) {
    for (std::string_view line : lines) {
      if (qv::classifyLine(line, traffic) == qv::LineKind::Traffic) qv::tallyTraffic(counts, index, traffic);
    }
  }
  benchmark::DoNotOptimize(&counts);
  perLine(state, lines.size());
}
BENCHMARK(BM_ClassifyAndTally)->Unit(benchmark::kMillisecond);

void BM_LookupBase(benchmark::State& state) {
  const qv::BaseTable table = sampleTable();
  const qv::BaseIndex index = qv::buildBaseIndex(table);
  std::vector<std::string> names;
  for (const qv::BaseEntry& entry : table.entries) names.push_back(entry.fileName.str());
  names.push_back("GONEECHO");
  names.push_back("fido1");
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(qv::lookupBase(index, name));
  }
  state.counters["per_lookup"] = benchmark::Counter(
      static_cast<double>(names.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LookupBase);

// The whole per-line path of the scan: read, classify, tally.
void BM_ScanLines(benchmark::State& state) {
  const qv::BaseTable table = sampleTable();
  const qv::BaseIndex index = qv::buildBaseIndex(table);
  qv::TrafficCounts counts(table.entries.size());
  std::size_t lines = 0;
  for (auto _ : state) {
    qv::test::TextSource source(sampleLog());
    qv::TextReader reader(source);
    std::string_view line;
    qv::TrafficLine traffic;
    lines = 0;
    while (reader.nextLine(line)) {
      ++lines;
      if (qv::classifyLine(line, traffic) == qv::LineKind::Traffic) qv::tallyTraffic(counts, index, traffic);
    }
  }
  benchmark::DoNotOptimize(&counts);
  perLine(state, lines);
}
BENCHMARK(BM_ScanLines)->Unit(benchmark::kMillisecond);

// The same through the fast path, as the scan runs it: the lines many at a
// time, each line it stops in front of the careful way.
void BM_FastPath(benchmark::State& state) {
  const auto path = static_cast<qv::FastPath>(state.range(0));
  if (!qv::fastPathRuns(path)) {
    state.SkipWithError("this processor cannot run that fast path");
    return;
  }
  const qv::BaseTable table = sampleTable();
  const auto lines = static_cast<std::size_t>(std::count(sampleLog().begin(), sampleLog().end(), '\n'));
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::test::tallyLog(sampleLog(), table, path).inbound.data());
  }
  perLine(state, lines);
}
BENCHMARK(BM_FastPath)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("path")
    ->Arg(static_cast<int>(qv::FastPath::Scalar))
    ->Arg(static_cast<int>(qv::FastPath::Sse2))
    ->Arg(static_cast<int>(qv::FastPath::Avx2))
    ->Arg(static_cast<int>(qv::FastPath::Avx512))
    ->Arg(static_cast<int>(qv::FastPath::Neon));

}  // namespace

BENCHMARK_MAIN();
