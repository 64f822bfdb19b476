#include "log/traffic_lane.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "log/mail_log_format.h"
#include "log/traffic_tally.h"
#include "text/text_reader.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_LANE_X86 1
#include <immintrin.h>
#endif

namespace qv {
namespace {

constexpr std::size_t kLongestName = 8;
constexpr std::uint32_t kLargestCount = 65535;
constexpr unsigned kNameAt = 12;  // just past "  Inbound  (" or "  Outbound ("

// Bit i of each mask is set when byte i of the line's first 64 bytes is that
// character (lowerOrBlank: a to z or a blank).
struct LineMasks {
  std::uint64_t close, hyphen;
  std::uint64_t upperPorI;  // P or I
  std::uint64_t upperIorO;  // I or O
  std::uint64_t lowerOrBlank;
};

// The lowest `bits` bits set, all of them from 64 on (bits below 128): one
// look in a table, without a branch, as everything the lane works out for
// every line.
constexpr std::array<std::uint64_t, 128> kBelow = [] {
  std::array<std::uint64_t, 128> table{};
  for (unsigned bits = 0; bits < 128; ++bits) {
    table[bits] = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  }
  return table;
}();

[[gnu::always_inline]] inline std::uint64_t below(unsigned bits) { return kBelow[bits & 127]; }

// The place of the lowest set bit; 63 when none is set (no line the lane
// looks at holds a character there: its lines are shorter).
[[gnu::always_inline]] inline unsigned lowest(std::uint64_t bits) {
  return static_cast<unsigned>(std::countr_zero(bits | std::uint64_t{1} << 63));
}

// 1 for true, 0 for false.
[[gnu::always_inline]] inline unsigned bit(bool test) { return test ? 1 : 0; }

[[gnu::always_inline]] inline std::uint64_t load64(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The first `size` characters of text as a little-endian word, for comparing
// with a word loaded from a line (size 1 to 8).
constexpr std::uint64_t wordOf(std::string_view text) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < text.size(); ++i) word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  return word;
}

// How many of the 8 bytes of word, from the lowest on, are digits.
[[gnu::always_inline]] inline unsigned leadingDigits(std::uint64_t word) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t t = word ^ 0x3030303030303030ull;  // digits become 0 to 9, nothing else does
  const std::uint64_t nonDigit = (t | ((t & ~kHigh) + 0x7676767676767676ull)) & kHigh;
  return lowest(nonDigit) / 8 + (nonDigit == 0 ? 1 : 0);
}

// The count's text, 1 to 8 digits at text, as a number: the digits are
// moved to the top of a word and combined in pairs, fours and eights.
[[gnu::always_inline]] inline std::uint32_t digitsValue(const char* text, unsigned size) {
  std::uint64_t word = load64(text) - 0x3030303030303030ull;  // '0' from each byte; digits never borrow
  word <<= 8 * (8 - size);                                    // the first digit is the lowest byte
  word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFull;
  word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFull;
  word = (word * 10000 + (word >> 32)) & 0xFFFFFFFFull;
  return static_cast<std::uint32_t>(word);
}

// Counters the lane adds to, [entry][0 inbound, 1 outbound]; row 0 takes
// what counts for no base, so that adding needs no test.
using LaneTally = std::array<std::array<std::int64_t, 2>, kLaneBases + 1>;

// The entry of the first base with this name; the first slot at once, a
// collision the index's way.
[[gnu::always_inline]] inline std::size_t findBase(const BaseIndex& index, const char* name, unsigned length) {
  const std::uint64_t word = load64(name) & below(8 * length);
  const BaseIndex::Slot& slot = index.slots[base_index_detail::slotOf(index, word, length)];
  const bool same = slot.word == word && slot.length == length;
  if (!same && slot.entry != 0) [[unlikely]] {
    return lookupBase(index, std::string_view(name, length));
  }
  return same ? slot.entry : 0;
}

// Where a shaped line's count starts: past ") - " inbound, past "): "
// outbound.
[[gnu::always_inline]] inline unsigned countPlace(unsigned closeAt, unsigned inbound) { return closeAt + 3 + inbound; }

// What the lane needs of a traffic line it has proved to have the shape,
// for the second look, packed in one word: where the line starts in its
// stretch (bits 0-15), its first ")" (16-21), its count's digits (22-24) and
// 1 in bit 25 for inbound; the name and the count's place follow from them.
// One word a line is written in one store, and (not being a character type)
// it cannot alias the counters the loop keeps.
using ShapedLine = std::uint32_t;

[[gnu::always_inline]] inline ShapedLine packShaped(unsigned start, unsigned closeAt, unsigned digits,
                                                    unsigned inbound) {
  return start | (closeAt & 63) << 16 | (digits & 7) << 22 | inbound << 25;
}

// Shaped lines are collected for a batch of lines before any is tallied:
// each look at a line is then a short piece of work that does not wait on
// the line before, and the processor overlaps many of them.
constexpr std::size_t kBatchLines = 256;

using LaneBatch = std::array<ShapedLine, kBatchLines + 1>;  // one more for the unconditional write

enum class LineVerdict { Settled, Header };

// The first look at one line of length characters (below 64; its LF not
// included, the CR before it, if any, included), its masks in m.
//
// Nearly every line of a log is one of a few shapes, and the lane proves
// for each line, without a branch that varies from line to line, that it has
// one of them:
// - a traffic line as the mail processor writes it,
//     "  Inbound  (NAME) - 12 of 15 ..." or "  Outbound (NAME): 12 of 15 ...",
//   NAME without blanks or small letters, a count of 1 to 5 digits, fewer
//   than ten hyphens, and after "of" no "P" and no "I". Then the rules give
//   that direction, NAME and that count: no other "(", ")", marker or "of"
//   can come first, and nothing can be "Purge", the header's ten hyphens or
//   (outbound) "Inbound". It joins the batch;
// - a line that counts nothing: fewer than ten hyphens and no ")", or
//   neither "I" nor "O" (no direction), or "  Purge " at its start.
// Any other line takes the careful way at once (classifyLine and
// tallyTraffic); Header when that finds a date header.
[[gnu::always_inline]] inline LineVerdict examineLine(const char* line, unsigned start, unsigned length,
                                                      const LineMasks& m, BaseTable& bases, const BaseIndex& index,
                                                      ShapedLine* batch, std::size_t& batchCount) {
  const std::uint64_t in = below(length);
  const std::uint64_t close = m.close & in;
  const std::uint64_t hyphen = m.hyphen & in;

  // Every test below is worked out for every line, as 1 or 0, and joined
  // with & and |, not && and ||: lines of each kind come mixed, and a branch
  // the processor guesses wrong costs more than the tests.
  const std::uint64_t head = load64(line);
  const std::uint64_t headEnd = load64(line + 8) & 0xFFFFFFFFull;
  const unsigned inbound = bit(((head ^ wordOf("  Inboun")) | (headEnd ^ wordOf("d  ("))) == 0);
  const unsigned outbound = bit(((head ^ wordOf("  Outbou")) | (headEnd ^ wordOf("nd ("))) == 0);
  const unsigned closeAt = lowest(close);  // 63, past the line, when there is none
  const unsigned cleanName = bit(closeAt > kNameAt) & bit((m.lowerOrBlank & below(closeAt) & ~below(kNameAt)) == 0);
  // Inbound: ") - " before the count; outbound: "): ".
  const std::uint64_t marker = load64(line + closeAt + 1);
  const std::uint64_t markerMask = 0xFFFFull | std::uint64_t{inbound} * 0xFF0000ull;
  const std::uint64_t markerWord = wordOf(": ") + std::uint64_t{inbound} * (wordOf(" - ") - wordOf(": "));
  const unsigned markerFits = bit((marker & markerMask) == markerWord);
  const unsigned countAt = countPlace(closeAt, inbound);
  const unsigned digits = leadingDigits(load64(line + countAt));
  const unsigned ofAt = countAt + digits + 1;  // the "of" the count must be followed by
  const unsigned ofFollows =
      bit((load64(line + countAt + digits) & 0xFFFFFF) == wordOf(" of")) & bit(ofAt + 2 <= length);
  const std::uint64_t forbidden = m.upperPorI & in & ~below(ofAt);
  const unsigned noHeaderMark = bit(std::popcount(hyphen) < 10);
  const unsigned shaped = (inbound | outbound) & cleanName & markerFits & bit(digits - 1 < 5) & ofFollows &
                          bit(forbidden == 0) & noHeaderMark;

  const unsigned purge = bit(head == wordOf("  Purge ")) & bit(length >= 8);
  const unsigned countsNothing = noHeaderMark & (bit(close == 0) | bit((m.upperIorO & in) == 0) | purge);

  if ((shaped | countsNothing) == 0) [[unlikely]] {
    // The line as the reader gives it: without the CR of its CR LF.
    const std::size_t text = length - ((length > 0 && line[length - 1] == '\r') ? 1 : 0);
    TrafficLine traffic;
    switch (classifyLine(std::string_view(line, text), traffic)) {
      case LineKind::DateHeader:
        return LineVerdict::Header;
      case LineKind::Traffic:
        tallyTraffic(bases, index, traffic);
        break;
      case LineKind::Other:
        break;
    }
    return LineVerdict::Settled;
  }

  // Written whether or not the line joins; only a shaped line moves on.
  batch[batchCount] = packShaped(start, closeAt, digits, inbound);
  batchCount += shaped;
  return LineVerdict::Settled;
}

// The second look: each shaped line's count added to its base.
void tallyBatch(const char* stretch, const ShapedLine* batch, std::size_t batchCount, const BaseIndex& index,
                LaneTally& tally) {
  for (std::size_t k = 0; k < batchCount; ++k) {
    const ShapedLine shaped = batch[k];
    const char* line = stretch + (shaped & 0xFFFF);
    const unsigned closeAt = shaped >> 16 & 63;
    const unsigned inbound = shaped >> 25;
    const std::uint32_t count = digitsValue(line + countPlace(closeAt, inbound), shaped >> 22 & 7);
    const std::size_t entry = findBase(index, line + kNameAt, std::min<unsigned>(closeAt - kNameAt, kLongestName));
    const bool counts = count <= kLargestCount;
    tally[counts ? entry : 0][inbound ^ 1] += counts ? count : 0;
  }
}

// Line ends are found for a stretch of bytes at a time, one bit a byte, and
// listed before any of its lines is looked at: a line's place never waits on
// the line before it, and the processor works on several lines at once.
constexpr std::size_t kStretch = 8192;
constexpr std::size_t kStretchWords = kStretch / 64 + 1;  // one more for lines that end past the stretch

// The LFs of a stretch, in order, as places from the stretch's start. A
// line of a CR LF file ends at its LF too: the lane takes its CR as the
// line's last character, which changes no rule (no marker holds a CR, and
// the careful path is given the line without it). Where a CR stands alone
// or a Ctrl-Z ends the text, the lane leaves that line to the careful path.
using EndPlaces = std::array<std::uint16_t, kStretchWords * 64 + 8>;  // 8 more for the unconditional writes

struct StretchEnds {
  std::uint16_t* at;        // the places, in order
  std::size_t count;        // how many so far
  std::size_t firstOddEnd;  // the first lone CR or Ctrl-Z in the stretch
};

// Adds the LFs of a word of 64 bytes at offset in the stretch, and notes a
// CR that no LF follows or a Ctrl-Z; lfNext tells whether the byte just past
// the word is an LF.
[[gnu::always_inline]] inline void listLineEnds(std::uint64_t cr, std::uint64_t lf, std::uint64_t ctrlZ, bool lfNext,
                                                unsigned offset, StretchEnds& ends) {
  const std::uint64_t odd = (cr & ~((lf >> 1) | (std::uint64_t{lfNext} << 63))) | ctrlZ;
  if (odd != 0) [[unlikely]] {
    ends.firstOddEnd = std::min<std::size_t>(ends.firstOddEnd, offset + lowest(odd));
  }
  // Most words hold one or two line ends: two places written whether or
  // not they exist (the next word overwrites the extras), more only rarely.
  std::uint64_t bits = lf;
  std::uint16_t* out = ends.at + ends.count;
  const auto found = static_cast<std::size_t>(std::popcount(bits));
  auto place = [&] {
    const unsigned at = lowest(bits);
    bits &= bits - 1;
    return static_cast<std::uint16_t>(offset + at);
  };
  out[0] = place();
  out[1] = place();
  if (found > 2) [[unlikely]] {
    for (std::size_t i = 2; i < found; ++i) out[i] = place();
  }
  ends.count += found;
}

// The line from start whose LF is at the entry: its length (a CR before
// the LF included), and where the next line starts. False when the careful
// path must take it: a line of 64 characters or more, an LF not yet read
// (past the buffered bytes) and a line holding a lone CR or a Ctrl-Z.
[[gnu::always_inline]] inline bool lineBounds(std::size_t base, std::uint16_t entry, std::size_t start,
                                              std::size_t size, const StretchEnds& ends, unsigned& length,
                                              std::size_t& next) {
  const std::size_t end = base + entry;
  length = static_cast<unsigned>(end - start);
  next = end + 1;
  return (bit(end - start < 64) & bit(next <= size) & bit(entry < ends.firstOddEnd)) != 0;
}

// Words of line-end bits to find from start: never past the bytes that may
// be read (the buffered ones and the reader's read-ahead).
[[gnu::always_inline]] inline std::size_t stretchWords(std::size_t size, std::size_t start) {
  return std::min(kStretchWords, (size - start) / 64 + 1);
}

void addTally(const LaneTally& tally, BaseEntry* entries, std::size_t entryCount) {
  for (std::size_t entry = 1; entry <= entryCount; ++entry) {
    entries[entry - 1].inbound += tally[entry][0];
    entries[entry - 1].outbound += tally[entry][1];
  }
}

// Where the CRs, LFs and Ctrl-Zs of 64 bytes are.
struct EndMasks {
  std::uint64_t cr, lf, ctrlZ;
};

// One stretch after another from the start of the buffered bytes: the line
// ends of a stretch listed, then each line looked at, then the batch's
// counts added. Bytes does the vector compares: the line-end masks of 64
// bytes, and a line's masks.
template <class Bytes>
[[gnu::always_inline]] inline std::size_t laneLoop(const Bytes& bytes, const char* data, std::size_t size,
                                                   BaseTable& bases, const BaseIndex& index, EndPlaces& places,
                                                   LaneBatch& batch, LaneTally& tally) {
  std::size_t start = 0;
  while (start < size) {
    const std::size_t base = start;
    const std::size_t words = stretchWords(size, start);
    // A local list, so that its count stays in a register.
    StretchEnds ends = {places.data(), 0, kStretch + 64};
    for (std::size_t w = 0; w < words; ++w) {
      const char* p = data + base + 64 * w;
      const auto [cr, lf, ctrlZ] = bytes.lineEndMasks(p);
      listLineEnds(cr, lf, ctrlZ, p[64] == '\n', static_cast<unsigned>(64 * w), ends);
    }
    std::size_t batchCount = 0;
    bool stopped = false;
    std::size_t k = 0;
    for (; k < ends.count && k < kBatchLines && start < base + kStretch; ++k) {
      unsigned length = 0;
      std::size_t next = 0;
      if (!lineBounds(base, ends.at[k], start, size, ends, length, next)) [[unlikely]] {
        stopped = true;
        break;
      }
      const char* line = data + start;
      if (examineLine(line, static_cast<unsigned>(start - base), length, bytes.lineMasks(line), bases, index,
                      batch.data(), batchCount) == LineVerdict::Header) {
        stopped = true;
        break;
      }
      start = next;
    }
    tallyBatch(data + base, batch.data(), batchCount, index, tally);
    if (stopped || (k == ends.count && start < base + kStretch)) return start;
  }
  return start;
}

#if defined(QV_LANE_X86)

// The vector compares for each processor. Each lane function is flattened:
// the loop and these compares are built into it, for that processor alone.

#define QV_AVX2 gnu::target("avx2,bmi,bmi2")

struct Avx2Bytes {
  [[gnu::always_inline, QV_AVX2]] static std::uint64_t eq(__m256i low, __m256i high, char c) {
    const __m256i with = _mm256_set1_epi8(c);
    const auto lowBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, with)));
    const auto highBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, with)));
    return lowBits | (std::uint64_t{highBits} << 32);
  }

  [[gnu::always_inline, QV_AVX2]] static std::uint32_t lowerOrBlank(__m256i v) {
    const __m256i lower = _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8('a' - 1)),
                                           _mm256_cmpgt_epi8(_mm256_set1_epi8('z' + 1), v));
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(lower, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')))));
  }

  [[QV_AVX2]] EndMasks lineEndMasks(const char* p) const {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    return {eq(low, high, '\r'), eq(low, high, '\n'), eq(low, high, 26)};
  }

  [[QV_AVX2]] LineMasks lineMasks(const char* line) const {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + 32));
    return {eq(low, high, ')'), eq(low, high, '-'), eq(low, high, 'P') | eq(low, high, 'I'),
            eq(low, high, 'I') | eq(low, high, 'O'), lowerOrBlank(low) | (std::uint64_t{lowerOrBlank(high)} << 32)};
  }
};

[[gnu::flatten, QV_AVX2]] std::size_t avx2Lane(const char* data, std::size_t size, BaseTable& bases,
                                               const BaseIndex& index, EndPlaces& places, LaneBatch& batch,
                                               LaneTally& tally) {
  return laneLoop(Avx2Bytes{}, data, size, bases, index, places, batch, tally);
}

#define QV_AVX512 gnu::target("avx512f,avx512bw,bmi,bmi2")

struct Avx512Bytes {
  // The characters compared, made once and held in registers: left to
  // themselves, compilers make each of them again for every line.
  __m512i close, hyphen, upperP, upperI, upperO, blank, smallA, letters, cr, lf, ctrlZ;

  [[QV_AVX512]] Avx512Bytes()
      : close(_mm512_set1_epi8(')')),
        hyphen(_mm512_set1_epi8('-')),
        upperP(_mm512_set1_epi8('P')),
        upperI(_mm512_set1_epi8('I')),
        upperO(_mm512_set1_epi8('O')),
        blank(_mm512_set1_epi8(' ')),
        smallA(_mm512_set1_epi8('a')),
        letters(_mm512_set1_epi8(26)),
        cr(_mm512_set1_epi8('\r')),
        lf(_mm512_set1_epi8('\n')),
        ctrlZ(_mm512_set1_epi8(26)) {
    asm(""
        : "+v"(close), "+v"(hyphen), "+v"(upperP), "+v"(upperI), "+v"(upperO), "+v"(blank), "+v"(smallA),
          "+v"(letters));
    asm("" : "+v"(cr), "+v"(lf), "+v"(ctrlZ));
  }

  [[QV_AVX512]] EndMasks lineEndMasks(const char* p) const {
    const __m512i v = _mm512_loadu_si512(p);
    return {_mm512_cmpeq_epi8_mask(v, cr), _mm512_cmpeq_epi8_mask(v, lf), _mm512_cmpeq_epi8_mask(v, ctrlZ)};
  }

  [[QV_AVX512]] LineMasks lineMasks(const char* line) const {
    const __m512i v = _mm512_loadu_si512(line);
    return {_mm512_cmpeq_epi8_mask(v, close), _mm512_cmpeq_epi8_mask(v, hyphen),
            _mm512_cmpeq_epi8_mask(v, upperP) | _mm512_cmpeq_epi8_mask(v, upperI),
            _mm512_cmpeq_epi8_mask(v, upperI) | _mm512_cmpeq_epi8_mask(v, upperO),
            _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, smallA), letters) | _mm512_cmpeq_epi8_mask(v, blank)};
  }
};

[[gnu::flatten, QV_AVX512]] std::size_t avx512Lane(const char* data, std::size_t size, BaseTable& bases,
                                                   const BaseIndex& index, EndPlaces& places, LaneBatch& batch,
                                                   LaneTally& tally) {
  return laneLoop(Avx512Bytes{}, data, size, bases, index, places, batch, tally);
}

#undef QV_AVX2
#undef QV_AVX512

#endif

}  // namespace

bool laneRuns(LaneKind kind) {
  switch (kind) {
    case LaneKind::None:
      return true;
#if defined(QV_LANE_X86)
    case LaneKind::Avx2:
      return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
             __builtin_cpu_supports("bmi2") != 0;
    case LaneKind::Avx512:
      return laneRuns(LaneKind::Avx2) && __builtin_cpu_supports("avx512f") != 0 &&
             __builtin_cpu_supports("avx512bw") != 0;
#endif
    default:
      return false;
  }
}

LaneKind bestLaneKind() {
  static const LaneKind best = [] {
    for (LaneKind kind : {LaneKind::Avx512, LaneKind::Avx2}) {
      if (laneRuns(kind)) return kind;
    }
    return LaneKind::None;
  }();
  return best;
}

std::size_t tallyPlainLines(std::string_view bytes, BaseTable& bases, const BaseIndex& index, LaneKind kind) {
  // A line's masks and words are read up to 82 bytes past its start, line
  // ends up to 64 bytes past the last buffered byte.
  static_assert(TextReader::kReadAhead >= 83, "the lane reads past the buffered bytes");
  if (kind == LaneKind::None || bytes.empty() || bases.entries.size() > kLaneBases) return 0;
  EndPlaces places;
  LaneBatch batch;
  LaneTally tally{};
  std::size_t taken = 0;
#if defined(QV_LANE_X86)
  taken = kind == LaneKind::Avx512 ? avx512Lane(bytes.data(), bytes.size(), bases, index, places, batch, tally)
                                   : avx2Lane(bytes.data(), bytes.size(), bases, index, places, batch, tally);
#endif
  addTally(tally, bases.entries.data(), bases.entries.size());
  return taken;
}

}  // namespace qv
