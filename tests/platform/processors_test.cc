#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstddef>

namespace qv::platform {
namespace {

// A run pinned to some processors (taskset, a cpuset) counts only those,
// not every processor the host has.
TEST(Processors, CountsOnlyThoseTheRunMayUse) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
  ASSERT_EQ(usableProcessors(), static_cast<unsigned>(CPU_COUNT(&before)));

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

}  // namespace
}  // namespace qv::platform
