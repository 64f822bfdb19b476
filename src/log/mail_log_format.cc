#include "log/mail_log_format.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/text_ops.h"

namespace qv {
namespace {

constexpr std::size_t kMaxLine = 255;
constexpr std::size_t kLongestName = 8;        // a base file name
constexpr std::size_t kHeaderMarkLength = 10;  // "----------"
constexpr std::size_t kNone = std::string_view::npos;

// Columns count from 1. A column past the line's end gives fewer characters,
// down to none.
std::string_view columns(std::string_view line, long first, long count) { return copyText(line, first, count); }

// A blank in the first place of a date text stands for a leading zero.
void zeroFix(ShortText<2>& text) {
  if (text.empty() || text.front() != ' ') return;
  char fixed[2] = {'0', text.size() > 1 ? text[1] : '\0'};
  text.assign(std::string_view(fixed, text.size()));
}

// The month number right-aligned in two characters ( 1 .. 12).
ShortText<2> monthText(std::size_t month) {
  char text[2] = {month < 10 ? ' ' : static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10)};
  return std::string_view(text, 2);
}

// Searches in one line, from position from (0-based) on; kNone when the
// text is not there. Each looks for the marker's first byte sixteen bytes at
// a time and confirms the rest in place, and stops at the first find, so a
// search costs what it passes over. A line is never read past its end.

// Bit i set when byte from + i is one of the bytes Cs, for the sixteen bytes
// from `from` on (fewer at the line's end, the rest 0).
template <char... Cs>
[[gnu::always_inline]] inline unsigned chunkHits(std::string_view line, std::size_t from) {
  const std::size_t n = line.size();
#if defined(__SSE2__)
  if (n >= 16) {
    // The last chunk of a line ends at its end and overlaps the one before:
    // the bits of bytes before `from` are dropped.
    const std::size_t at = from + 16 <= n ? from : n - 16;
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Cs)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hits)) >> (from - at);
  }
#endif
  unsigned bits = 0;
  const std::size_t end = std::min(n, from + 16);
  for (std::size_t i = from; i < end; ++i) {
    if (((line[i] == Cs) || ...)) bits |= 1u << (i - from);
  }
  return bits;
}

// The first position at or after from holding one of the bytes Cs at which
// found(position) holds.
template <char... Cs, typename Found>
[[gnu::always_inline]] inline std::size_t findWhere(std::string_view line, std::size_t from, Found found) {
  for (; from < line.size(); from += 16) {
    for (unsigned bits = chunkHits<Cs...>(line, from); bits != 0; bits &= bits - 1) {
      const std::size_t pos = from + static_cast<std::size_t>(__builtin_ctz(bits));
      if (found(pos)) return pos;
    }
  }
  return kNone;
}

template <char C>
[[gnu::always_inline]] inline std::size_t findByte(std::string_view line, std::size_t from = 0) {
  return findWhere<C>(line, from, [](std::size_t) { return true; });
}

// The first place where text (first byte First) stands. Its length is known
// when compiling, so the comparison stays inline.
template <char First, std::size_t K>
[[gnu::always_inline]] inline std::size_t findMarker(std::string_view line, const char (&text)[K],
                                                     std::size_t from = 0) {
  constexpr std::size_t length = K - 1;
  return findWhere<First>(line, from, [&](std::size_t pos) {
    return line.size() - pos >= length && std::memcmp(line.data() + pos, text, length) == 0;
  });
}

enum class Marks { None, Purge, Header };

// One pass over the whole line for the two markers that can be anywhere and
// that rule a line out: ten hyphens in a row (a date header, whatever else the
// line holds) and "Purge".
[[gnu::always_inline]] inline Marks wholeLineMarks(std::string_view line) {
  bool purge = false;
  std::size_t runEnd = 0;  // hyphens before this were measured with their run
  std::size_t header = findWhere<'-', 'P'>(line, 0, [&](std::size_t pos) {
    if (line[pos] == 'P') {
      purge = purge || line.substr(pos, 5) == "Purge";
      return false;
    }
    if (pos < runEnd) return false;
    runEnd = pos;
    while (runEnd < line.size() && line[runEnd] == '-') ++runEnd;
    return runEnd - pos >= kHeaderMarkLength;
  });
  if (header != kNone) return Marks::Header;
  return purge ? Marks::Purge : Marks::None;
}

// The traffic line rules, once the line is known to hold no "Purge" (and, for
// the scan, no header marker); false when it is no traffic line.
[[gnu::always_inline]] inline bool splitUnmarked(std::string_view line, TrafficLine& traffic) {
  const std::size_t open = findByte<'('>(line);
  if (open == kNone) return false;
  const std::size_t close = findByte<')'>(line);
  if (close == kNone) return false;

  traffic.name = {};
  if (close > open + 1) {
    // Blanks trimmed at both ends, then cut to the longest file name.
    std::size_t from = open + 1;
    std::size_t to = close;
    while (from < to && line[from] == ' ') ++from;
    while (to > from && line[to - 1] == ' ') --to;
    traffic.name = line.substr(from, std::min<std::size_t>(to - from, kLongestName));
  }
  traffic.count = {};
  if (findMarker<'I'>(line, "Inbound") != kNone) {
    traffic.direction = TrafficDirection::Inbound;
  } else if (findMarker<'O'>(line, "Outbound") != kNone) {
    traffic.direction = TrafficDirection::Outbound;
  } else {
    traffic.direction = TrafficDirection::None;
    return true;
  }

  const std::size_t of = findMarker<'o'>(line, "of");
  if (of == kNone) return true;
  // In columns (from 1): the count runs from just past the marker's
  // following blank to just before the blank in front of "of". Held as
  // long, so a marker at the very end of a full line puts the start past the
  // end and the count comes out empty. No ")" stands before the first one.
  const long last = static_cast<long>(of) - 1;
  const std::size_t dash = findMarker<')'>(line, ") -", close);
  long first = dash == kNone ? 4 : static_cast<long>(dash) + 5;
  if (traffic.direction == TrafficDirection::Outbound) {
    const std::size_t colon = findMarker<')'>(line, "):", close);
    if (colon != kNone) first = static_cast<long>(colon) + 4;
  }
  if (last >= first) traffic.count = columns(line, first, last - first + 1);
  return true;
}

}  // namespace

bool isDateHeader(std::string_view line) {
  line = line.substr(0, kMaxLine);
  // Most log lines hold no hyphen at all; hop from hyphen to hyphen and
  // measure each run instead of searching for the whole marker everywhere.
  const char* p = line.data();
  const char* end = p + line.size();
  while (p != end) {
    const void* hit = std::memchr(p, '-', static_cast<std::size_t>(end - p));
    if (hit == nullptr) return false;
    const char* run = static_cast<const char*>(hit);
    p = run;
    while (p != end && *p == '-') ++p;
    if (static_cast<std::size_t>(p - run) >= kHeaderMarkLength) return true;
  }
  return false;
}

std::size_t headerMonth(std::string_view line) {
  std::string_view name = columns(line, 20, 3);
  for (std::size_t m = 1; m <= MonthNames.size(); ++m) {
    if (name == MonthNames[m - 1].substr(0, 3)) return m;
  }
  return 0;
}

void readHeaderDate(std::string_view line, HeaderDate& date) {
  date.day = columns(line, 17, 2);
  date.year = columns(line, 24, 2);
  if (std::size_t m = headerMonth(line)) date.month = monthText(m);
  zeroFix(date.day);
  zeroFix(date.year);
  zeroFix(date.month);
}

std::optional<TrafficLine> splitTrafficLine(std::string_view line) {
  line = line.substr(0, kMaxLine);
  TrafficLine traffic;
  if (findMarker<'P'>(line, "Purge") != kNone || !splitUnmarked(line, traffic)) return std::nullopt;
  return traffic;
}

LineKind classifyLine(std::string_view line, TrafficLine& traffic) {
  line = line.substr(0, kMaxLine);
  switch (wholeLineMarks(line)) {
    case Marks::Header:
      return LineKind::DateHeader;
    case Marks::Purge:
      return LineKind::Other;
    case Marks::None:
      break;
  }
  return splitUnmarked(line, traffic) ? LineKind::Traffic : LineKind::Other;
}

}  // namespace qv
