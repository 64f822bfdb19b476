#include "platform/processors.h"

#include <sched.h>

#include <thread>

namespace qv::platform {

unsigned usableProcessors() {
  // Starting more threads than the process may run on only shares its
  // processors among them. sched_getaffinity fails on a host with more
  // processors than a cpu_set_t holds; the count online answers then.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned online = std::thread::hardware_concurrency();
  return online > 0 ? online : 1;
}

}  // namespace qv::platform
