// A hash index over the base table's file names, so that each traffic line
// of a long log finds its base in a step or two instead of walking the
// table. It answers exactly as a walk from entry 1 would: the FIRST entry
// with that file name, case included.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "bbs/base_table.h"
#include "log/mail_log_format.h"

namespace qv {

struct BaseIndex {
  // A file name of up to 8 bytes, packed into one word with its length kept
  // apart, so names that differ only by trailing NUL bytes stay apart.
  struct Slot {
    std::uint64_t word = 0;
    std::uint32_t entry = 0;  // entry number from 1; 0 marks a free slot
    std::uint8_t length = 0;
  };
  // At least sixteen slots a base (and 4096 at least): a name nearly always
  // finds its base, or an empty slot, at the first look. On the heap, as a
  // large board's index would not fit a small stack.
  static constexpr unsigned kFewestSlotBits = 12;
  unsigned slotBits = kFewestSlotBits;
  std::vector<Slot> slots = std::vector<Slot>(std::size_t{1} << kFewestSlotBits);

  std::size_t mask() const { return slots.size() - 1; }
};

// Built once the table is complete; later changes to the table are not seen.
BaseIndex buildBaseIndex(const BaseTable& bases);

namespace base_index_detail {

// The bytes of a name of at most 8 characters as one word, byte i in bits
// 8i to 8i + 7; unused bytes are 0.
inline std::uint64_t packName(std::string_view name) {
  const auto* p = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t n = name.size();
  if constexpr (std::endian::native == std::endian::little) {
    // Two loads that may overlap cover any length without a loop.
    if (n >= 4) {
      std::uint32_t low, high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + n - 4, 4);
      return low | (std::uint64_t{high} << (8 * (n - 4)));
    }
  }
  if (n == 0) return 0;
  if (n < 4) {
    return std::uint64_t{p[0]} | (std::uint64_t{p[n / 2]} << (8 * (n / 2))) |
           (std::uint64_t{p[n - 1]} << (8 * (n - 1)));
  }
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{p[i]} << (8 * i);
  return word;
}

inline std::size_t slotOf(const BaseIndex& index, std::uint64_t word, std::size_t length) {
  std::uint64_t h = (word ^ (length * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
  return static_cast<std::size_t>(h >> (64 - index.slotBits));
}

}  // namespace base_index_detail

// Entry number of the first base whose file name is exactly name; 0 when none.
inline std::size_t lookupBase(const BaseIndex& index, std::string_view name) {
  if (name.size() > grammar::kNameWidth) return 0;  // no file name is longer
  const std::uint64_t word = base_index_detail::packName(name);
  std::size_t slot = base_index_detail::slotOf(index, word, name.size());
  while (true) {
    const BaseIndex::Slot& s = index.slots[slot];
    if (s.entry == 0) return 0;
    if (s.word == word && s.length == name.size()) return s.entry;
    slot = (slot + 1) & index.mask();
  }
}

}  // namespace qv
