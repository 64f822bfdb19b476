// The host's clock, for the time a run's data files say they were made.
#pragma once

#include <cstdint>
#include <string>

namespace qv::platform {

// Now in the host's local time, ISO 8601 with its offset from UTC:
// "2026-12-16T23:55:01+01:00".
std::string localTimeIso8601();

// A moment on the host's clock: the local calendar time, and the seconds
// since 1970 (UTC) for numbers that must grow with time.
struct LocalTime {
  int year = 1970;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::int64_t epochSeconds = 0;
  int utcOffsetMinutes = 0;  // local time less UTC: +60 for CET
};

// Now, in the host's local time.
LocalTime localNow();

}  // namespace qv::platform
