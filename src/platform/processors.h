// How many processors this run may use.
#pragma once

namespace qv::platform {

// The processors the process may run on: those its affinity allows (a
// `taskset`, a container's cpuset, a cron job pinned to one core), else
// those online; at least 1.
unsigned usableProcessors();

}  // namespace qv::platform
