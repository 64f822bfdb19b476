/*
 * The test compares usableProcessors with the process's affinity mask, pins the process to one
 * processor, and expects a count of one. The mask is put back before that last check, so later
 * tests in the process do not run pinned.
 */
#include "platform/processors.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include <cstddef>

namespace qv::platform {
namespace {

// A run pinned to some processors (taskset, a cpuset; start /affinity on
// Windows) counts only those, not every processor the host has.
#ifdef _WIN32
TEST(Processors, CountsOnlyThoseTheRunMayUse) {
  DWORD_PTR before = 0, system = 0;
  ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &before, &system));
  ASSERT_EQ(usableProcessors(), static_cast<unsigned>(__builtin_popcountll(before)));
  // Keeps only the lowest set bit: a mask of binary 1100 gives 0100.
  const DWORD_PTR first = before & (~before + 1);
  ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), first));
  const unsigned pinned = usableProcessors();
  ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), before));
  EXPECT_EQ(pinned, 1U);
}
#else
TEST(Processors, CountsOnlyThoseTheRunMayUse) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
  ASSERT_EQ(usableProcessors(), static_cast<unsigned>(CPU_COUNT(&before)));

  // The search starts from the allowed set because processor 0 may lie outside it, and pinning to
  // a processor that is not allowed fails.
  std::size_t first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned pinned = usableProcessors();
  ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(pinned, 1U);
}
#endif

}  // namespace
}  // namespace qv::platform
