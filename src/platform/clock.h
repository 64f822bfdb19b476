// The host's clock, for the time a run's data files say they were made.
#pragma once

#include <string>

namespace qv::platform {

// Now in the host's local time, ISO 8601 with its offset from UTC:
// "2026-12-16T23:55:01+01:00".
std::string localTimeIso8601();

}  // namespace qv::platform
