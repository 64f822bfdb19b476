#include <windows.h>

#include <bit>
#include <thread>

#include "platform/processors.h"

namespace qv::platform {

unsigned usableProcessors() {
  // Those the process's affinity allows (start /affinity, a job object),
  // else those online.
  DWORD_PTR process = 0, system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  }
  const unsigned online = std::thread::hardware_concurrency();
  return online > 0 ? online : 1;
}

}  // namespace qv::platform
