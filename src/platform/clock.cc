/*
 * Takes one reading of the system clock and splits it into local calendar fields; if that
 * conversion fails, the 1970 defaults stay beside the true epoch seconds.
 */
#include "platform/clock.h"

#include <ctime>

namespace qv::platform {

LocalTime localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  LocalTime time;
  time.epochSeconds = static_cast<std::int64_t>(now);
  if (::localtime_r(&now, &local) == nullptr) return time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  // tm_gmtoff counts seconds east of UTC: 3600 gives 60.
  time.utcOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
  return time;
}

}  // namespace qv::platform
