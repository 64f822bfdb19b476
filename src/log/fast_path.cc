#include "log/fast_path.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "log/mail_log_format.h"
#include "text/text_reader.h"

// The vector ways, on x86-64, with GCC (the program's compiler) and Clang
// (the fuzzing build) alike; elsewhere the portable way, which the tests
// hold to the same results.
#if defined(__x86_64__) && defined(__GNUC__)
#define QV_FAST_X86 1
#include <immintrin.h>
#endif

namespace qv {
namespace {

using grammar::kLongestLine;

// The lines that start in one block of bytes are looked at with the same
// maps. The maps reach further than the block, so that such a line's end,
// when it is no longer than the reader keeps, is on them too.
constexpr std::size_t kBlock = 8192;
constexpr std::size_t kMapWords = (kBlock + kLongestLine + 64) / 64;
constexpr std::size_t kMapBytes = 64 * kMapWords;

// One map: bit i of word w stands for byte 64w + i of the block. Two more
// words, always 0, so that 64 bits can be read from any place on the map.
using Map = std::array<std::uint64_t, kMapWords + 2>;

struct BlockMaps {
  Map lineEnd;  // CR or LF
  Map open, close;
  Map header;  // where ten hyphens in a row start (first where any hyphen stands)
  Map of, inboundMark, outboundMark;
  // Where the longer words may start: their first two bytes. The rest is
  // compared only in a line that the answer decides.
  Map inbound, outbound, purge;
  bool anyHeader;          // whether the header map has a bit at all
  std::size_t firstCtrlZ;  // the first Ctrl-Z on the maps, or kMapBytes
};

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

// The hyphen map becomes the map of where ten hyphens in a row start; true
// when there is any.
bool markHeaders(Map& map, std::size_t words) {
  static_assert(grammar::kHeaderMark.size() <= 64, "a run is found within two words");
  std::uint64_t any = 0;
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t run = map[w];
    for (unsigned k = 1; k < grammar::kHeaderMark.size(); ++k) run &= (map[w] >> k) | (map[w + 1] << (64 - k));
    map[w] = run;
    any |= run;
  }
  return any != 0;
}

// The vector compares, for AVX-512, for AVX2 and for any other processor
// side by side: each way compares kWidth bytes at once and gives one bit a
// byte. Each way makes its maps with its own copy of the templates in
// marker_maps.inc.
#if defined(QV_FAST_X86)

// Everything the AVX2 way's maps are made with is built for AVX2, so that
// its vectors never pass through code built for a lesser processor, and
// it is called only where the processor has AVX2.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace avx2 {

struct Way {
  static constexpr std::size_t kWidth = 32;
  using Bytes = __m256i;
  static Bytes load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static Bytes eq(Bytes v, char c) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)); }
  static Bytes both(Bytes a, Bytes b) { return _mm256_and_si256(a, b); }
  static Bytes either(Bytes a, Bytes b) { return _mm256_or_si256(a, b); }
  static std::uint64_t bits(Bytes v) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(v)); }
};

#include "log/marker_maps.inc"

}  // namespace avx2

[[gnu::flatten]] void makeMapsAvx2(const char* data, std::size_t bytes, BlockMaps& maps) {
  avx2::makeMaps<avx2::Way>(data, bytes, maps);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// The AVX-512 way compares a whole map word at once, straight into a mask
// register: no bits to gather from two halves. It needs AVX-512BW (byte
// compares into masks); built and called the same way as the AVX2 one.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#endif

namespace avx512 {

struct Way {
  static constexpr std::size_t kWidth = 64;
  using Bytes = __mmask64;
  static __m512i load(const char* p) { return _mm512_loadu_si512(p); }
  static Bytes eq(__m512i v, char c) { return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c)); }
  static Bytes both(Bytes a, Bytes b) { return a & b; }
  static Bytes either(Bytes a, Bytes b) { return a | b; }
  static std::uint64_t bits(Bytes v) { return v; }
};

#include "log/marker_maps.inc"

}  // namespace avx512

[[gnu::flatten]] void makeMapsAvx512(const char* data, std::size_t bytes, BlockMaps& maps) {
  avx512::makeMaps<avx512::Way>(data, bytes, maps);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace plain {

// Every x86-64 processor has SSE2.
struct Way {
  static constexpr std::size_t kWidth = 16;
  using Bytes = __m128i;
  static Bytes load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static Bytes eq(Bytes v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
  static Bytes both(Bytes a, Bytes b) { return _mm_and_si128(a, b); }
  static Bytes either(Bytes a, Bytes b) { return _mm_or_si128(a, b); }
  static std::uint64_t bits(Bytes v) { return static_cast<std::uint32_t>(_mm_movemask_epi8(v)); }
};

#include "log/marker_maps.inc"

}  // namespace plain

#else

namespace plain {

struct Way {
  static constexpr std::size_t kWidth = 1;
  using Bytes = bool;
  static char load(const char* p) { return *p; }
  static bool eq(char v, char c) { return v == c; }
  static bool both(bool a, bool b) { return a && b; }
  static bool either(bool a, bool b) { return a || b; }
  static std::uint64_t bits(bool v) { return v ? 1 : 0; }
};

#include "log/marker_maps.inc"

}  // namespace plain

#endif

[[gnu::flatten]] void makeMapsPlain(const char* data, std::size_t bytes, BlockMaps& maps) {
  plain::makeMaps<plain::Way>(data, bytes, maps);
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

template <typename MakeMaps>
std::size_t tallyWith(MakeMaps makeMaps, std::string_view bytes, const BaseIndex& index, TrafficCounts& counts,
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

bool fastPathRuns(FastPath path) {
  switch (path) {
    case FastPath::Off:
    case FastPath::Plain:
      return true;
    case FastPath::Avx2:
#if defined(QV_FAST_X86)
      return __builtin_cpu_supports("avx2") != 0;
#else
      return false;
#endif
    case FastPath::Avx512:
#if defined(QV_FAST_X86)
      return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
#else
      return false;
#endif
  }
  return false;
}

FastPath bestFastPath() {
  static const FastPath best = [] {
    for (FastPath path : {FastPath::Avx512, FastPath::Avx2}) {
      if (fastPathRuns(path)) return path;
    }
    return FastPath::Plain;
  }();
  return best;
}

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
  switch (path) {
    case FastPath::Off:
      return 0;
    case FastPath::Plain:
      return tallyWith(makeMapsPlain, bytes, index, counts, sink);
    case FastPath::Avx2:
#if defined(QV_FAST_X86)
      return tallyWith(makeMapsAvx2, bytes, index, counts, sink);
#else
      break;
#endif
    case FastPath::Avx512:
#if defined(QV_FAST_X86)
      return tallyWith(makeMapsAvx512, bytes, index, counts, sink);
#else
      break;
#endif
  }
  return 0;
}

}  // namespace qv
