#include "log/fast_path.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "log/mail_log_format.h"
#include "text/text_reader.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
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
  Map inbound, outbound, purge, of, inboundMark, outboundMark;
  std::size_t firstCtrlZ;  // the first Ctrl-Z on the maps, or kMapBytes
};

// The vector compares, for AVX2 and for any other processor side by side:
// each way compares kWidth bytes at once and gives one bit a byte.
#if defined(QV_FAST_X86)

#define QV_AVX2 gnu::target("avx2")

#if !defined(__clang__)
// The templates below pass AVX2 vectors between them only inside the AVX2
// function they are all flattened into, never across a call.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

struct Avx2 {
  static constexpr std::size_t kWidth = 32;
  using Bytes = __m256i;
  [[QV_AVX2]] static Bytes load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  [[QV_AVX2]] static Bytes eq(Bytes v, char c) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)); }
  [[QV_AVX2]] static Bytes both(Bytes a, Bytes b) { return _mm256_and_si256(a, b); }
  [[QV_AVX2]] static Bytes either(Bytes a, Bytes b) { return _mm256_or_si256(a, b); }
  [[QV_AVX2]] static std::uint64_t bits(Bytes v) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(v)); }
};

// Every x86-64 processor has SSE2.
struct Plain {
  static constexpr std::size_t kWidth = 16;
  using Bytes = __m128i;
  static Bytes load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static Bytes eq(Bytes v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
  static Bytes both(Bytes a, Bytes b) { return _mm_and_si128(a, b); }
  static Bytes either(Bytes a, Bytes b) { return _mm_or_si128(a, b); }
  static std::uint64_t bits(Bytes v) { return static_cast<std::uint32_t>(_mm_movemask_epi8(v)); }
};

#else

struct Plain {
  static constexpr std::size_t kWidth = 1;
  using Bytes = bool;
  static char load(const char* p) { return *p; }
  static bool eq(char v, char c) { return v == c; }
  static bool both(bool a, bool b) { return a && b; }
  static bool either(bool a, bool b) { return a || b; }
  static std::uint64_t bits(bool v) { return v ? 1 : 0; }
};

#endif

// Bit i set where Word starts at byte i of the kWidth bytes at q: its first
// byte compared, then each following one.
template <class Way, const std::string_view& Word, std::size_t... K>
inline std::uint64_t wordStarts(const char* q, std::index_sequence<K...> /*following*/) {
  auto hits = Way::eq(Way::load(q), Word[0]);
  ((hits = Way::both(hits, Way::eq(Way::load(q + K + 1), Word[K + 1]))), ...);
  return Way::bits(hits);
}

template <class Way, const std::string_view& Word>
inline std::uint64_t wordStarts(const char* q) {
  return wordStarts<Way, Word>(q, std::make_index_sequence<Word.size() - 1>{});
}

// The maps of `words` words of bytes from data. Every value is worked out
// before any is stored: a store to a map could otherwise be taken to change
// the bytes, which would then be loaded again.
template <class Way>
inline void mapWords(const char* data, std::size_t words, BlockMaps& maps) {
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t lineEnd = 0, ctrlZ = 0, open = 0, close = 0, hyphen = 0;
    std::uint64_t inbound = 0, outbound = 0, purge = 0, of = 0, inboundMark = 0, outboundMark = 0;
    for (std::size_t h = 0; h < 64; h += Way::kWidth) {
      const char* q = data + 64 * w + h;
      const auto v = Way::load(q);
      lineEnd |= Way::bits(Way::either(Way::eq(v, '\r'), Way::eq(v, '\n'))) << h;
      ctrlZ |= Way::bits(Way::eq(v, TextReader::kEndOfText)) << h;
      open |= Way::bits(Way::eq(v, grammar::kNameOpen)) << h;
      close |= Way::bits(Way::eq(v, grammar::kNameClose)) << h;
      hyphen |= Way::bits(Way::eq(v, grammar::kHeaderMark[0])) << h;
      inbound |= wordStarts<Way, grammar::kInbound>(q) << h;
      outbound |= wordStarts<Way, grammar::kOutbound>(q) << h;
      purge |= wordStarts<Way, grammar::kPurge>(q) << h;
      of |= wordStarts<Way, grammar::kOf>(q) << h;
      inboundMark |= wordStarts<Way, grammar::kInboundCountMark>(q) << h;
      outboundMark |= wordStarts<Way, grammar::kOutboundCountMark>(q) << h;
    }
    maps.lineEnd[w] = lineEnd;
    maps.open[w] = open;
    maps.close[w] = close;
    maps.header[w] = hyphen;
    maps.inbound[w] = inbound;
    maps.outbound[w] = outbound;
    maps.purge[w] = purge;
    maps.of[w] = of;
    maps.inboundMark[w] = inboundMark;
    maps.outboundMark[w] = outboundMark;
    if (ctrlZ != 0 && maps.firstCtrlZ == kMapBytes) {
      maps.firstCtrlZ = 64 * w + static_cast<std::size_t>(std::countr_zero(ctrlZ));
    }
  }
}

// 64 bits of map from bit at on.
[[gnu::always_inline]] inline std::uint64_t bitsFrom(const Map& map, std::size_t at) {
  const std::size_t w = at / 64;
  const unsigned shift = at % 64;
  return (map[w] >> shift) | ((map[w + 1] << 1) << (63 - shift));
}

// The hyphen map becomes the map of where ten hyphens in a row start.
void markHeaders(Map& map, std::size_t words) {
  static_assert(grammar::kHeaderMark.size() <= 64, "a run is found within two words");
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t run = map[w];
    for (unsigned k = 1; k < grammar::kHeaderMark.size(); ++k) run &= (map[w] >> k) | (map[w + 1] << (64 - k));
    map[w] = run;
  }
}

// The maps of the first `bytes` bytes at data (at most kMapBytes); every
// bit past them is 0, and so is every word past the last.
template <class Way>
inline void makeMaps(const char* data, std::size_t bytes, BlockMaps& maps) {
  const std::size_t words = (bytes + 63) / 64;
  maps.firstCtrlZ = kMapBytes;
  mapWords<Way>(data, words, maps);
  const std::uint64_t lastWord = bytes % 64 == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (bytes % 64)) - 1;
  for (Map* map : {&maps.lineEnd, &maps.open, &maps.close, &maps.header, &maps.inbound, &maps.outbound, &maps.purge,
                   &maps.of, &maps.inboundMark, &maps.outboundMark}) {
    (*map)[words - 1] &= lastWord;
    std::fill(map->begin() + static_cast<std::ptrdiff_t>(words), map->end(), 0);
  }
  if (maps.firstCtrlZ >= bytes) maps.firstCtrlZ = kMapBytes;
  markHeaders(maps.header, words);
}

#if defined(QV_FAST_X86)
[[gnu::flatten, QV_AVX2]] void makeMapsAvx2(const char* data, std::size_t bytes, BlockMaps& maps) {
  makeMaps<Avx2>(data, bytes, maps);
}
#undef QV_AVX2
#endif

[[gnu::flatten]] void makeMapsPlain(const char* data, std::size_t bytes, BlockMaps& maps) {
  makeMaps<Plain>(data, bytes, maps);
}

// The lowest n bits (all of them from 64 on).
[[gnu::always_inline]] inline std::uint64_t below(std::size_t n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Where map's first bit among the n from at lies, counted from at; n when
// there is none.
[[gnu::always_inline]] inline std::size_t firstIn(const Map& map, std::size_t at, std::size_t n) {
  for (std::size_t off = 0; off < n; off += 64) {
    const std::uint64_t bits = bitsFrom(map, at + off) & below(n - off);
    if (bits != 0) return off + static_cast<std::size_t>(std::countr_zero(bits));
  }
  return n;
}

// The first line end at or after at on the map; `bytes` when there is none.
[[gnu::always_inline]] inline std::size_t lineEndFrom(const Map& map, std::size_t at, std::size_t bytes) {
  for (; at < bytes; at += 64) {
    const std::uint64_t bits = bitsFrom(map, at);
    if (bits != 0) return at + static_cast<std::size_t>(std::countr_zero(bits));
  }
  return bytes;
}

// A line of n characters (at most the reader's longest) that starts at `at`
// of the block and is no date header: its traffic, as the grammar has it,
// from the maps.
void tallyLine(const BlockMaps& m, const char* line, std::size_t at, std::size_t n, const BaseIndex& index,
               TrafficCounts& counts) {
  const std::size_t close = firstIn(m.close, at, n);
  if (close == n) return;
  const std::size_t open = firstIn(m.open, at, n);
  if (open == n) return;
  TrafficDirection direction = TrafficDirection::None;
  if (firstIn(m.inbound, at, n) < n) {
    direction = TrafficDirection::Inbound;
  } else if (firstIn(m.outbound, at, n) < n) {
    direction = TrafficDirection::Outbound;
  } else {
    return;
  }
  if (firstIn(m.purge, at, n) < n) return;
  // The count runs from one past the count mark's following blank to just
  // before the blank in front of "of".
  const std::size_t of = firstIn(m.of, at, n);
  if (of == n) return;
  std::size_t first = grammar::kCountColumn - 1;
  const std::size_t dash = firstIn(m.inboundMark, at, n);
  if (dash < n) first = dash + grammar::kInboundCountMark.size() + 1;
  if (direction == TrafficDirection::Outbound) {
    const std::size_t colon = firstIn(m.outboundMark, at, n);
    if (colon < n) first = colon + grammar::kOutboundCountMark.size() + 1;
  }
  if (of < first + 2) return;  // an empty count
  const std::optional<std::uint16_t> count = parseLineCount(std::string_view(line + first, of - 1 - first));
  if (!count) return;
  std::string_view name;
  if (close > open + 1) {
    std::size_t from = open + 1;
    std::size_t to = close;
    while (from < to && line[from] == ' ') ++from;
    while (to > from && line[to - 1] == ' ') --to;
    name = std::string_view(line + from, std::min(to - from, grammar::kNameWidth));
  }
  counts.add(lookupBase(index, name), direction, *count);
}

template <typename MakeMaps>
std::size_t tallyWith(MakeMaps makeMaps, std::string_view bytes, const BaseIndex& index, TrafficCounts& counts,
                      HeaderSink& headers) {
  static_assert(TextReader::kReadAhead >= 64 + 8, "the maps are made from bytes past the buffered ones");
  BlockMaps maps;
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
        // the LF of a CR LF. Passed over together, they count nothing.
        end = start + static_cast<std::size_t>(std::countr_one(bitsFrom(maps.lineEnd, start))) - 1;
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
            if (!headers.dateHeader(kept)) return taken + next;
            break;
          case LineKind::Traffic:
            tallyTraffic(counts, index, traffic);
            break;
          case LineKind::Other:
            break;
        }
      } else if (firstIn(maps.header, start, n) < n) {
        if (!headers.dateHeader(std::string_view(line, n))) return taken + next;
      } else {
        tallyLine(maps, line, start, n, index, counts);
      }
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
  }
  return false;
}

FastPath bestFastPath() {
  static const FastPath best = fastPathRuns(FastPath::Avx2) ? FastPath::Avx2 : FastPath::Plain;
  return best;
}

std::size_t tallyLines(std::string_view bytes, const BaseIndex& index, TrafficCounts& counts, HeaderSink& headers,
                       FastPath path) {
  switch (path) {
    case FastPath::Off:
      return 0;
    case FastPath::Plain:
      return tallyWith(makeMapsPlain, bytes, index, counts, headers);
    case FastPath::Avx2:
#if defined(QV_FAST_X86)
      return tallyWith(makeMapsAvx2, bytes, index, counts, headers);
#else
      break;
#endif
  }
  return 0;
}

}  // namespace qv
