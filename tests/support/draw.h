// The same pseudo-random draws from the same seed on every machine, for
// tests that make up logs, names and lines.
#pragma once

#include <cstdint>
#include <iterator>

namespace qv::test {

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : seed_(seed) {}
  // A number from 0 to below - 1.
  unsigned next(unsigned below) {
    seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>(seed_ >> 33) % below;
  }
  template <typename List>
  auto pick(const List& list) {
    return list[next(static_cast<unsigned>(std::size(list)))];
  }

 private:
  std::uint64_t seed_;
};

}  // namespace qv::test
