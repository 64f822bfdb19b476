// The scan's fast lane: settles the plain lines of a run of buffered log
// bytes many at a time, with the same outcome line by line as the text
// reader, classifyLine and tallyTraffic would give.
//
// The line ends of a stretch of bytes are found first, with vector compares,
// then each line is looked at once as bit masks over its first 64 bytes:
// the lines the mail processor writes by the million (a traffic line of its
// usual shape, a line that plainly counts nothing) are proved to be what
// they look like without a branch that varies from line to line, and every
// other line is handed to classifyLine and tallyTraffic. The lane stops in
// front of every line it leaves to the caller: a date header, a line of 64
// characters or more, a line whose end is not yet buffered (a CR as the last
// buffered byte included: an LF may follow) and a Ctrl-Z.
#pragma once

#include <cstddef>
#include <string_view>

#include "bbs/base_table.h"
#include "log/base_index.h"

namespace qv {

// The processor's vector instructions the lane is built for; every kind
// gives the same results. With None it settles no line at all and the scan
// takes every line the careful way (a processor without AVX2).
enum class LaneKind { None, Avx2, Avx512 };

// The fastest kind this processor runs.
LaneKind bestLaneKind();
// True when this processor can run kind.
bool laneRuns(LaneKind kind);

// The most bases the lane keeps counters for on its stack; a larger table
// is counted line by line, the careful way.
inline constexpr std::size_t kLaneBases = 255;

// Tallies the lines at the start of bytes into bases and returns how many
// bytes it took: whole lines with their line ends, up to the first line it
// leaves to the caller (none with a table of more than kLaneBases). TextReader::kReadAhead bytes past bytes' end must
// be readable (their content does not matter). kind must be one laneRuns() accepts; index is bases' index.
std::size_t tallyPlainLines(std::string_view bytes, BaseTable& bases, const BaseIndex& index,
                            LaneKind kind = bestLaneKind());

}  // namespace qv
