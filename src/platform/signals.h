// The process's signals and standard streams, set so that a lost console or
// an interruption never leaves a half-done file behind.
#pragma once

#include <cstdint>

namespace qv::platform {

// Run once at start: a closed standard stream is opened on /dev/null (so no
// file the run opens takes its number and receives console lines), a
// console whose reader has gone no longer ends the run (SIGPIPE), and a
// file-size limit fails the write that meets it instead of ending the run
// without a word (SIGXFSZ).
void prepareProcess();

// Holds back every signal that can be held while it lives (an interrupt, a
// hang-up, a termination); one that arrives meanwhile acts afterwards.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  // The mask before, as the host keeps it (a POSIX sigset_t; unused where
  // the host has no signal mask).
  alignas(8) [[maybe_unused]] std::uint8_t before_[128]{};
};

}  // namespace qv::platform
