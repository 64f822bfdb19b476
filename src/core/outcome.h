// What a stage hands on, or the planned end of the run it came to instead: a
// file not found, a refused command line, the help shown. The stage printed
// its message; the driver maps the end to the exit code, so every exit shows
// there. Only a failure deep inside (I/O, memory) still ends the run by an
// exception.
#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "core/exit_code.h"

namespace qv {

// A planned end of the run, its message printed already.
struct Ended {
  ExitCode code;
};

template <class T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(Ended end) : state_(std::in_place_index<1>, end) {}

  bool ended() const { return state_.index() == 1; }
  // Only when ended().
  ExitCode code() const { return std::get<1>(state_).code; }

  // Only when not ended().
  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }

 private:
  std::variant<T, Ended> state_;
};

// A stage that hands nothing on: it went through, or ended the run.
template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Ended end) : end_(end) {}

  bool ended() const { return end_.has_value(); }
  // Only when ended().
  ExitCode code() const { return end_.value().code; }

 private:
  std::optional<Ended> end_;
};

}  // namespace qv
