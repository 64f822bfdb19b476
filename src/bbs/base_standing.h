// Where a name the log counts traffic for stands on the board: one of the
// bases reported on, a base the selection left out (and why), or no base
// at all. The words are those the data files and the history's views give.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace qv {

enum class BaseStanding { OnTheBoard, Skipped, TypeNotSelected, NotOnTheBoard };

inline constexpr std::array<std::string_view, 4> kStandingWords = {"on the board", "skipped", "type not selected",
                                                                   "not on the board"};

constexpr std::string_view standingWord(BaseStanding standing) {
  return kStandingWords[static_cast<std::size_t>(standing)];
}

constexpr std::optional<BaseStanding> standingOf(std::string_view word) {
  for (std::size_t i = 0; i < kStandingWords.size(); ++i) {
    if (kStandingWords[i] == word) return static_cast<BaseStanding>(i);
  }
  return std::nullopt;
}

}  // namespace qv
