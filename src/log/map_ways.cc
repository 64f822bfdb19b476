// The ways the fast path's maps are made, one for each kind of processor,
// and the choice among them when the program starts. Each way compares
// kWidth bytes at once and gives one bit a byte; each makes its maps with
// its own copy of the templates in marker_maps.inc, built for its own
// processor. The scalar way, plain C++ a byte at a time, is built on every
// host: it is what a processor none of the others suits runs, and the tests
// hold it, like every other way, to the careful way line by line.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "log/block_maps.h"
#include "log/mail_log_format.h"
#include "text/text_reader.h"

// The vector ways, with GCC (the program's compiler) and Clang (the fuzzing
// build) alike: SSE2, AVX2 and AVX-512 on x86-64, Advanced SIMD (NEON) on
// arm64, where every processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define QV_WAYS_X86 1
#include <immintrin.h>
#elif defined(__aarch64__) && defined(__GNUC__)
#define QV_WAYS_NEON 1
#include <arm_neon.h>
#endif

namespace qv::fast_path_detail {
namespace {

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

namespace scalar {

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

}  // namespace scalar

[[gnu::flatten]] void makeMapsScalar(const char* data, std::size_t bytes, BlockMaps& maps) {
  scalar::makeMaps<scalar::Way>(data, bytes, maps);
}

#if defined(QV_WAYS_X86)

namespace sse2 {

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

}  // namespace sse2

[[gnu::flatten]] void makeMapsSse2(const char* data, std::size_t bytes, BlockMaps& maps) {
  sse2::makeMaps<sse2::Way>(data, bytes, maps);
}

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

#endif  // QV_WAYS_X86

#if defined(QV_WAYS_NEON)

namespace neon {

// A map word's 64 bytes at once, in four registers: NEON has no byte mask
// instruction, so each compare's bytes (all ones or all zeros) keep their
// own bit of a byte, and three rounds of pairwise adds gather the 64 bits.
struct Way {
  static constexpr std::size_t kWidth = 64;
  using Bytes = uint8x16x4_t;
  static Bytes load(const char* p) { return vld1q_u8_x4(reinterpret_cast<const std::uint8_t*>(p)); }
  static Bytes eq(Bytes v, char c) {
    const uint8x16_t byte = vdupq_n_u8(static_cast<std::uint8_t>(c));
    return {{vceqq_u8(v.val[0], byte), vceqq_u8(v.val[1], byte), vceqq_u8(v.val[2], byte), vceqq_u8(v.val[3], byte)}};
  }
  static Bytes both(Bytes a, Bytes b) {
    return {{vandq_u8(a.val[0], b.val[0]), vandq_u8(a.val[1], b.val[1]), vandq_u8(a.val[2], b.val[2]),
             vandq_u8(a.val[3], b.val[3])}};
  }
  static Bytes either(Bytes a, Bytes b) {
    return {{vorrq_u8(a.val[0], b.val[0]), vorrq_u8(a.val[1], b.val[1]), vorrq_u8(a.val[2], b.val[2]),
             vorrq_u8(a.val[3], b.val[3])}};
  }
  static std::uint64_t bits(Bytes v) {
    // Byte i of each register keeps bit i % 8; adding neighbours three times
    // over leaves byte j of the result as bits 8j to 8j + 7 of the map word.
    static constexpr std::uint8_t kBit[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t bit = vld1q_u8(kBit);
    const uint8x16_t low = vpaddq_u8(vandq_u8(v.val[0], bit), vandq_u8(v.val[1], bit));
    const uint8x16_t high = vpaddq_u8(vandq_u8(v.val[2], bit), vandq_u8(v.val[3], bit));
    const uint8x16_t quarters = vpaddq_u8(low, high);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(quarters, quarters)), 0);
  }
};

#include "log/marker_maps.inc"

}  // namespace neon

[[gnu::flatten]] void makeMapsNeon(const char* data, std::size_t bytes, BlockMaps& maps) {
  neon::makeMaps<neon::Way>(data, bytes, maps);
}

#endif  // QV_WAYS_NEON

}  // namespace

MapMaker mapMakerFor(FastPath path) {
  switch (path) {
    case FastPath::Off:
      break;
    case FastPath::Scalar:
      return makeMapsScalar;
#if defined(QV_WAYS_X86)
    case FastPath::Sse2:
      return makeMapsSse2;
    case FastPath::Avx2:
      return makeMapsAvx2;
    case FastPath::Avx512:
      return makeMapsAvx512;
#else
    case FastPath::Sse2:
    case FastPath::Avx2:
    case FastPath::Avx512:
      break;
#endif
#if defined(QV_WAYS_NEON)
    case FastPath::Neon:
      return makeMapsNeon;
#else
    case FastPath::Neon:
      break;
#endif
  }
  return nullptr;
}

}  // namespace qv::fast_path_detail

namespace qv {

bool fastPathRuns(FastPath path) {
  if (path == FastPath::Off) return true;
  // Each way is built only where it may run: the scalar one everywhere,
  // Sse2 (which every x86-64 processor has) and the AVX ones on x86-64,
  // Neon on arm64 (where every processor has Advanced SIMD).
  if (fast_path_detail::mapMakerFor(path) == nullptr) return false;
#if defined(QV_WAYS_X86)
  if (path == FastPath::Avx2) return __builtin_cpu_supports("avx2") != 0;
  if (path == FastPath::Avx512) {
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
  }
#endif
  return true;
}

FastPath bestFastPath() {
  static const FastPath best = [] {
    for (FastPath path : {FastPath::Avx512, FastPath::Avx2, FastPath::Sse2, FastPath::Neon}) {
      if (fastPathRuns(path)) return path;
    }
    return FastPath::Scalar;
  }();
  return best;
}

}  // namespace qv
