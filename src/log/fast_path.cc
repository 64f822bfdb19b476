#include "log/fast_path.h"

// The per-line logic of the fast path, the same for every way the maps are
// made (src/log/map_ways.cc).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "log/block_maps.h"
#include "log/mail_log_format.h"
#include "text/text_reader.h"

namespace qv {
namespace {

using fast_path_detail::BlockMaps;
using fast_path_detail::kBlock;
using fast_path_detail::kMapBytes;
using fast_path_detail::Map;
using fast_path_detail::MapMaker;
using grammar::kLongestLine;

// 64 bits of map from bit at on.
[[gnu::always_inline]] inline std::uint64_t bitsFrom(const Map& map, std::size_t at) {
  const std::size_t w = at / 64;
  const unsigned shift = at % 64;
  return (map[w] >> shift) | ((map[w + 1] << 1) << (63 - shift));
}

// At least kWindow bits of map from bit at on (the bits past them are those
// that follow on the map): one load from the byte that holds bit at.
constexpr std::size_t kWindow = 56;

[[gnu::always_inline]] inline std::uint64_t windowAt(const Map& map, std::size_t at) {
  static_assert(std::endian::native == std::endian::little, "a map's bytes are read in the order of its bits");
  std::uint64_t bits;
  std::memcpy(&bits, reinterpret_cast<const unsigned char*>(map.data()) + at / 8, sizeof bits);
  return bits >> (at % 8);
}

// The lowest n bits (all of them from 64 on).
[[gnu::always_inline]] inline std::uint64_t below(std::size_t n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// The bits of a line of n characters from at in its k-th window.
[[gnu::always_inline]] inline std::uint64_t lineWindow(const Map& map, std::size_t at, std::size_t n, std::size_t k) {
  const std::size_t from = kWindow * k;
  return windowAt(map, at + from) & (n > from ? below(std::min(n - from, kWindow)) : 0);
}

// Where map's first bit among the n from at lies, counted from at; n when
// there is none. Windows is how many windows the n bits need (n at least
// kWindow * (Windows - 1) and at most kWindow * Windows): the bit just past
// them in the last window is set, so that a bit is always found there, and
// an earlier window's bit wins. Worked out without a branch.
template <std::size_t Windows>
[[gnu::always_inline]] inline std::size_t firstIn(const Map& map, std::size_t at, std::size_t n) {
  constexpr std::size_t last = kWindow * (Windows - 1);
  const std::uint64_t past = std::uint64_t{1} << (n - last);
  std::size_t first = last + static_cast<std::size_t>(std::countr_zero((windowAt(map, at + last) & (past - 1)) | past));
  for (std::size_t k = Windows - 1; k-- > 0;) {
    const std::uint64_t bits = windowAt(map, at + kWindow * k) & below(kWindow);
    first = bits != 0 ? kWindow * k + static_cast<std::size_t>(std::countr_zero(bits)) : first;
  }
  return first;
}

// The first line end at or after at on the map; `bytes` when there is none.
[[gnu::always_inline]] inline std::size_t lineEndFrom(const Map& map, std::size_t at, std::size_t bytes) {
  for (; at < bytes; at += kWindow) {
    const std::uint64_t bits = windowAt(map, at) & below(kWindow);
    if (bits != 0) return at + static_cast<std::size_t>(std::countr_zero(bits));
  }
  return bytes;
}

[[gnu::always_inline]] inline std::uint64_t load64(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// What countOf gives for a text that is no count: past the largest one.
constexpr std::uint32_t kNoCount = grammar::kLargestCount + 1;

// A count text of `size` characters at text as a number, kNoCount when it
// is none. The usual one, one to eight digits, is read eight bytes at once:
// the digits moved to the top of a word and combined in pairs, fours and
// eights. Any other text goes to parseLineCount. Reads up to 8 bytes from
// text. (A plain number, not an optional: the processor would pass that
// through memory piece by piece.)
[[gnu::always_inline]] inline std::uint32_t countOf(const char* text, std::size_t size) {
  static_assert(std::endian::native == std::endian::little, "digits are read as a little-endian word");
  if (size - 1 < 8) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t word = load64(text);
    const std::uint64_t t = word ^ 0x3030303030303030ull;  // digits become 0 to 9, nothing else does
    const std::uint64_t nonDigit = (t | ((t & ~kHigh) + 0x7676767676767676ull)) & kHigh;
    if ((nonDigit & below(8 * size)) == 0) {
      std::uint64_t digits = (word - 0x3030303030303030ull) << (8 * (8 - size));
      digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFull;
      digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFull;
      digits = (digits * 10000 + (digits >> 32)) & 0xFFFFFFFFull;
      return digits > grammar::kLargestCount ? kNoCount : static_cast<std::uint32_t>(digits);
    }
  }
  const std::optional<std::uint16_t> count = parseLineCount(std::string_view(text, size));
  return count ? *count : kNoCount;
}

// The grammar's word as a little-endian word, to compare with 8 bytes of a
// line.
template <const std::string_view& Word>
constexpr std::uint64_t kPacked = [] {
  static_assert(Word.size() <= 8);
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < Word.size(); ++i) word |= std::uint64_t{static_cast<unsigned char>(Word[i])} << (8 * i);
  return word;
}();

// True when Word stands whole at one of the places where map says it may
// start, among the n bytes of the line from at. `first` is the first of
// them (n when there is none), looked at before the map: in nearly every
// line the word stands there or nowhere. A word never runs past its line:
// the line end is none of its bytes. Reads 8 bytes from each place.
template <std::size_t Windows, const std::string_view& Word>
[[gnu::always_inline]] inline bool holdsWord(const Map& map, const char* line, std::size_t at, std::size_t n,
                                             std::size_t first) {
  const auto standsAt = [line](std::size_t place) {
    return (load64(line + place) & below(8 * Word.size())) == kPacked<Word>;
  };
  if (first == n) return false;
  if (standsAt(first)) return true;
  for (std::size_t k = 0; k < Windows; ++k) {
    for (std::uint64_t bits = lineWindow(map, at, n, k); bits != 0; bits &= bits - 1) {
      if (standsAt(kWindow * k + static_cast<std::size_t>(std::countr_zero(bits)))) return true;
    }
  }
  return false;
}

// The entry of the first base named by the `length` bytes at name (at most
// a file name's width): the name read as one word, its slot in the index
// looked at first, a collision the index's way. Reads 8 bytes from name.
[[gnu::always_inline]] inline std::size_t findBase(const BaseIndex& index, const char* name, std::size_t length) {
  const std::uint64_t word = load64(name) & below(8 * length);
  const BaseIndex::Slot& slot = index.slots[base_index_detail::slotOf(index, word, length)];
  const bool same = slot.word == word && slot.length == length;
  if (!same && slot.entry != 0) [[unlikely]] {
    return lookupBase(index, std::string_view(name, length));
  }
  return same ? slot.entry : 0;
}

// A line of n characters (at most the reader's longest, and no more than
// Windows 64-bit windows hold) that starts at `at` of the block: a date
// header goes to sink (false when it stops), else its traffic, as the
// grammar has it, from the maps.
template <std::size_t Windows>
bool tallyLine(const BlockMaps& m, const char* line, std::size_t at, std::size_t n, const BaseIndex& index,
               TrafficCounts& counts, LineSink& sink) {
  auto first = [&](const Map& map) { return firstIn<Windows>(map, at, n); };
  // Most blocks hold no header at all.
  if (m.anyHeader && first(m.header) < n) [[unlikely]] {
    return sink.dateHeader(std::string_view(line, n));
  }
  const std::size_t close = first(m.close);
  const std::size_t open = first(m.open);
  const std::size_t inbound = first(m.inbound);
  const std::size_t outbound = first(m.outbound);
  // The test most lines end at: no parentheses, or not even the start of a
  // direction word.
  // Each test as 0 or 1, joined without a branch.
  const auto missing = [n](std::size_t place) { return static_cast<unsigned>(place == n); };
  if ((missing(close) | missing(open) | (missing(inbound) & missing(outbound))) != 0) return true;
  TrafficDirection direction = TrafficDirection::Outbound;
  if (holdsWord<Windows, grammar::kInbound>(m.inbound, line, at, n, inbound)) {
    direction = TrafficDirection::Inbound;
  } else if (!holdsWord<Windows, grammar::kOutbound>(m.outbound, line, at, n, outbound)) {
    return true;
  }
  if (holdsWord<Windows, grammar::kPurge>(m.purge, line, at, n, first(m.purge))) return true;
  // The count runs from one past the count mark's following blank to just
  // before the blank in front of "of".
  const std::size_t of = first(m.of);
  const std::size_t dash = first(m.inboundMark);
  const std::size_t colon = first(m.outboundMark);
  std::size_t from = dash < n ? dash + grammar::kInboundCountMark.size() + 1 : grammar::kCountColumn - 1;
  if (direction == TrafficDirection::Outbound && colon < n) from = colon + grammar::kOutboundCountMark.size() + 1;
  if (of == n || of < from + 2) return true;  // no count
  const std::uint32_t count = countOf(line + from, of - 1 - from);
  if (count == kNoCount) return true;
  // The name between the parentheses, blanks trimmed, cut to a file name's
  // width; empty when ")" comes first.
  std::size_t begin = open + 1;
  std::size_t end = std::max(close, begin);
  while (begin < end && line[begin] == ' ') ++begin;
  while (end > begin && line[end - 1] == ' ') --end;
  const std::size_t length = std::min(end - begin, grammar::kNameWidth);
  const std::size_t entry = findBase(index, line + begin, length);
  if ((entry == 0 || count == 0) && sink.wantsNames) [[unlikely]] {
    sink.namedLine(std::string_view(line + begin, length), entry, direction, static_cast<std::uint16_t>(count));
  }
  counts.add(entry, direction, static_cast<std::uint16_t>(count));
  return true;
}

// The same for a line of any length up to the reader's longest.
bool lookAtLine(const BlockMaps& m, const char* line, std::size_t at, std::size_t n, const BaseIndex& index,
                TrafficCounts& counts, LineSink& sink) {
  static_assert(5 * kWindow >= kLongestLine);
  if (n <= kWindow) return tallyLine<1>(m, line, at, n, index, counts, sink);
  if (n <= 2 * kWindow) return tallyLine<2>(m, line, at, n, index, counts, sink);
  if (n <= 3 * kWindow) return tallyLine<3>(m, line, at, n, index, counts, sink);
  if (n <= 4 * kWindow) return tallyLine<4>(m, line, at, n, index, counts, sink);
  return tallyLine<5>(m, line, at, n, index, counts, sink);
}

// How many lines the run of m line ends at p ends: one a byte, but for
// the LF of a CR LF. Reads up to 8 bytes past the run.
inline std::size_t linesInRun(const char* p, std::size_t m) {
  // Of CR (0x0D) and LF (0x0A), only CR has the lowest bit set.
  constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
  std::size_t crLf = 0;
  for (std::size_t i = 1; i < m; i += 8) {
    const std::uint64_t pairs = load64(p + i - 1) & ~load64(p + i) & kLowBits & below(8 * (m - i));
    crLf += static_cast<std::size_t>(std::popcount(pairs));
  }
  return m - crLf;
}

// Adds up the lines taken, handing the sum to the sink however the call
// ends.
struct LineCount {
  explicit LineCount(LineSink& to) : sink(to) {}
  LineCount(const LineCount&) = delete;
  LineCount& operator=(const LineCount&) = delete;
  ~LineCount() { sink.linesTaken += lines; }
  LineSink& sink;
  std::uint64_t lines = 0;
};

std::size_t tallyWith(MapMaker makeMaps, std::string_view bytes, const BaseIndex& index, TrafficCounts& counts,
                      LineSink& sink) {
  static_assert(TextReader::kReadAhead >= 64 + 8, "the maps are made from bytes past the buffered ones");
  BlockMaps maps;
  LineCount counted(sink);
  std::uint64_t& lines = counted.lines;
  std::size_t taken = 0;
  while (taken < bytes.size()) {
    const char* block = bytes.data() + taken;
    const std::size_t left = bytes.size() - taken;
    const std::size_t mapped = std::min(left, kMapBytes);
    makeMaps(block, mapped, maps);
    std::size_t start = 0;
    while (start < kBlock && start < left) {
      std::size_t end = lineEndFrom(maps.lineEnd, start, mapped);
      if (end == start) {
        // An empty line: every line end right after it is another one, or
        // the LF of a CR LF. Passed over together, they count nothing; the
        // last is taken below as a line of its own.
        const std::size_t run = static_cast<std::size_t>(std::countr_one(bitsFrom(maps.lineEnd, start)));
        lines += linesInRun(block + start, run) - 1;
        end = start + run - 1;
        start = end;
      } else if (end == mapped) {
        // No line end on the maps: the line is longer than the reader keeps,
        // or its end is not among the bytes yet.
        if (mapped == left) return taken + start;
        end = static_cast<std::size_t>(findLineBreak(block + mapped, block + left) - block);
        if (end == left || block[end] == TextReader::kEndOfText) return taken + start;
      }
      // A Ctrl-Z in the line ends the text there: the careful way reads it.
      if (end > maps.firstCtrlZ) return taken + start;
      std::size_t next = end + 1;
      if (block[end] == '\r') {
        if (next == left) return taken + start;  // its LF may follow
        if (block[next] == '\n') ++next;
      }
      const char* line = block + start;
      const std::size_t n = end - start;
      if (n > kLongestLine) {
        // Judged on the characters the reader keeps, the careful way.
        const std::string_view kept(line, kLongestLine);
        TrafficLine traffic;
        switch (classifyLine(kept, traffic)) {
          case LineKind::DateHeader:
            if (!sink.dateHeader(kept)) {
              ++lines;
              return taken + next;
            }
            break;
          case LineKind::Traffic:
            tallyTraffic(counts, index, traffic, sink);
            break;
          case LineKind::Other:
            break;
        }
      } else if (!lookAtLine(maps, line, start, n, index, counts, sink)) {
        ++lines;
        return taken + next;
      }
      ++lines;
      start = next;
    }
    taken += start;
  }
  return taken;
}

}  // namespace

void tallyTraffic(TrafficCounts& counts, const BaseIndex& index, const TrafficLine& traffic, LineSink& sink) {
  if (traffic.direction == TrafficDirection::None) return;  // spares the lookup
  const std::optional<std::uint16_t> count = lineCount(traffic);
  if (!count) return;
  const std::size_t entry = lookupBase(index, traffic.name);
  if ((entry == 0 || *count == 0) && sink.wantsNames) sink.namedLine(traffic.name, entry, traffic.direction, *count);
  counts.add(entry, traffic.direction, *count);
}

std::size_t tallyLines(std::string_view bytes, const BaseIndex& index, TrafficCounts& counts, LineSink& sink,
                       FastPath path) {
  const MapMaker makeMaps = fast_path_detail::mapMakerFor(path);
  return makeMaps == nullptr ? 0 : tallyWith(makeMaps, bytes, index, counts, sink);
}

}  // namespace qv
