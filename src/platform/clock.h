// The host's clock, for the time a run's data files say they were made. A
// run reads it once, in the driver, and hands that moment to every stage
// that stamps one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qv::platform {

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

// A moment in ISO 8601 with its offset from UTC: "2026-12-16T23:55:01+01:00".
inline std::string iso8601(const LocalTime& time) {
  const int offset = time.utcOffsetMinutes < 0 ? -time.utcOffsetMinutes : time.utcOffsetMinutes;
  char text[48];
  const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year, time.month,
                              time.day, time.hour, time.minute, time.second, time.utcOffsetMinutes < 0 ? '-' : '+',
                              offset / 60, offset % 60);
  return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace qv::platform
