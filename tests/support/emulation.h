#pragma once

#include <cstdlib>
#include <optional>
#include <string_view>

namespace qv::test {

// Whether the program under test runs under an emulator (qemu-user or wine
// for a cross build): ctest sets QUORVEX_EMULATED for the end-to-end suite.
inline bool programIsEmulated() {
  const char* emulated = std::getenv("QUORVEX_EMULATED");
  return emulated != nullptr && std::string_view(emulated) == "1";
}

// Why a data limit set on the program (ProgramOptions::dataLimit) would not
// hold it as it holds a native run, or nothing when it does.
inline std::optional<std::string_view> dataLimitDoesNotHold() {
#if defined(_WIN32)
  return "needs a data limit (RLIMIT_DATA), which Windows does not have";
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return "a sanitizer's own memory does not fit a data limit";
#else
  // qemu-user keeps an emulated program's memory in its own reservation,
  // where the host's data limit does not reach.
  if (programIsEmulated()) return "an emulated program has no data limit";
  return std::nullopt;
#endif
}

}  // namespace qv::test
