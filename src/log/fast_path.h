// The scan's fast path: tallies the lines of a run of buffered log bytes
// many at a time, with the same outcome line by line as the text reader,
// classifyLine and tallyTraffic give, whatever the lines' shape.
//
// For a block of bytes at a time it first makes maps, one bit a byte, of
// where each of the grammar's markers starts: the line ends, "(" and ")",
// ten hyphens in a row, "of" and the two count marks, each compared in
// vector registers byte after byte, so a bit is set only where the whole
// marker stands; and the direction words and "Purge" by their first two
// bytes, the rest compared only in a line whose outcome it decides. Each
// line's questions (its first "(" and ")", whether it holds a direction
// word or "Purge", its first "of", ") -" and "):") are then answered with
// bit operations over the line's range; a line without parentheses or
// without a direction word costs a mask test.
//
// All this serves the long logs: a board whose log is never erased gathers
// hundreds of MiB to GiBs over the years, read whole on every run. A
// night's log of some tens of KiB would be read in a blink line by line.
// The careful way (the text reader, classifyLine and tallyTraffic, line by
// line) is the reference: it is the grammar as written, and the tests and
// fuzz targets hold every way of the fast path to it, line for line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "log/base_index.h"
#include "log/traffic_tally.h"

namespace qv {

// How the maps are made (src/log/map_ways.cc). Every way gives the same
// results; Off takes no line at all, and the scan takes every line the
// careful way. Scalar is plain C++ a byte at a time, built on every host;
// Sse2, Avx2 and Avx512 are x86-64's, Neon (Advanced SIMD) arm64's.
enum class FastPath { Off, Scalar, Sse2, Avx2, Avx512, Neon };

// The fastest way this processor runs, chosen once: on x86-64 Avx512 where
// it has AVX-512BW, else Avx2 where it has AVX2, else Sse2; on arm64 Neon;
// elsewhere Scalar.
FastPath bestFastPath();
// True when this processor can run path.
bool fastPathRuns(FastPath path);

// Where the fast path hands every date header it meets, and, when the
// sink asks for them, the traffic lines whose name it may want to keep.
class LineSink {
 public:
  // line as the text reader gives it; false stops the fast path after it.
  virtual bool dateHeader(std::string_view line) = 0;
  // A traffic line that named no entry (entry 0) or moved no message: name
  // as the index is asked (cut to a file name's width). Called only when
  // wantsNames; the count went to the entry's row all the same.
  virtual void namedLine(std::string_view /*name*/, std::size_t /*entry*/, TrafficDirection /*direction*/,
                         std::uint16_t /*count*/) {}
  // Asked after the row is found, so a sink that wants none costs no call.
  bool wantsNames = false;
  // The lines the fast path took, added up over its calls, as the text
  // reader would count them: a CR LF ends one line.
  std::uint64_t linesTaken = 0;

 protected:
  ~LineSink() = default;
};

// tallyTraffic for a line the careful way took apart, with the lines
// the sink wants named handed to it as the fast path hands them.
void tallyTraffic(TrafficCounts& counts, const BaseIndex& index, const TrafficLine& traffic, LineSink& sink);

// Tallies the lines at the start of bytes into counts (index is the base
// table's) and hands their date headers to sink, and returns how many
// bytes it took: whole lines with their line ends. It stops in front of a
// line whose end is not among bytes (a CR as the last byte included: an LF
// may follow) and of a line that holds a Ctrl-Z, and after a header that
// sink refused. TextReader::kReadAhead bytes past bytes' end must be
// readable (their content does not matter). path must be one
// fastPathRuns() accepts.
std::size_t tallyLines(std::string_view bytes, const BaseIndex& index, TrafficCounts& counts, LineSink& sink,
                       FastPath path = bestFastPath());

}  // namespace qv
