// The host's clock on Windows, where the C runtime's strftime gives the
// time zone's name for %z: the offset is worked out from the local time.
#include <ctime>

#include "platform/clock.h"

namespace qv::platform {
namespace {

bool localOf(std::time_t now, std::tm& local) { return ::localtime_s(&local, &now) == 0; }

// Local time less UTC in seconds: the local calendar time read as UTC, less
// the moment.
long long offsetOf(std::time_t now, const std::tm& local) {
  std::tm asUtc = local;
  return static_cast<long long>(::_mkgmtime(&asUtc)) - static_cast<long long>(now);
}

}  // namespace

LocalTime localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  LocalTime time;
  time.epochSeconds = static_cast<std::int64_t>(now);
  if (!localOf(now, local)) return time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  time.utcOffsetMinutes = static_cast<int>(offsetOf(now, local) / 60);
  return time;
}

}  // namespace qv::platform
