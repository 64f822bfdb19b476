// The maps the fast path reads a block of log bytes from: one bit a byte
// for where each of the grammar's markers starts. src/log/map_ways.cc makes
// them, one way for each kind of processor; src/log/fast_path.cc answers
// each line's questions from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "log/fast_path.h"
#include "log/mail_log_format.h"

namespace qv::fast_path_detail {

// The lines that start in one block of bytes are looked at with the same
// maps. The maps reach further than the block, so that such a line's end,
// when it is no longer than the reader keeps, is on them too.
constexpr std::size_t kBlock = 8192;
constexpr std::size_t kMapWords = (kBlock + grammar::kLongestLine + 64) / 64;
constexpr std::size_t kMapBytes = 64 * kMapWords;

// One map: bit i of word w stands for byte 64w + i of the block. Two more
// words, always 0, so that 64 bits can be read from any place on the map.
using Map = std::array<std::uint64_t, kMapWords + 2>;

struct BlockMaps {
  Map lineEnd;  // CR or LF
  Map open, close;
  Map header;  // where ten hyphens in a row start
  Map of, inboundMark, outboundMark;
  // Where the longer words may start: their first two bytes. The rest is
  // compared only in a line that the answer decides.
  Map inbound, outbound, purge;
  bool anyHeader;          // whether the header map has a bit at all
  std::size_t firstCtrlZ;  // the first Ctrl-Z on the maps, or kMapBytes
};

// Makes the maps of the first `bytes` bytes at data (at most kMapBytes;
// every bit past them is 0, and so is every word past the last). Loads
// bytes past them, within TextReader::kReadAhead.
using MapMaker = void (*)(const char* data, std::size_t bytes, BlockMaps& maps);

// The way path makes the maps with; path is one fastPathRuns() accepts, not
// FastPath::Off.
MapMaker mapMakerFor(FastPath path);

}  // namespace qv::fast_path_detail
