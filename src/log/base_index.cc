#include "log/base_index.h"

namespace qv {

BaseIndex buildBaseIndex(const BaseTable& bases) {
  using base_index_detail::packName;
  using base_index_detail::slotOf;
  BaseIndex index;
  while ((std::size_t{1} << index.slotBits) < 16 * bases.entries.size()) ++index.slotBits;
  index.slots.assign(std::size_t{1} << index.slotBits, BaseIndex::Slot{});
  // Sixteen slots a base: the slots never fill.
  for (std::size_t i = 0; i < bases.entries.size(); ++i) {
    std::string_view name = bases.entries[i].fileName.view();
    std::uint64_t word = packName(name);
    std::size_t slot = slotOf(index, word, name.size());
    while (true) {
      BaseIndex::Slot& s = index.slots[slot];
      if (s.entry == 0) {
        s = {word, static_cast<std::uint32_t>(i + 1), static_cast<std::uint8_t>(name.size())};
        break;
      }
      // A later base under the same name is never found: the first one answers.
      if (s.word == word && s.length == name.size()) break;
      slot = (slot + 1) & index.mask();
    }
  }
  return index;
}

}  // namespace qv
