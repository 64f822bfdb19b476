#include "platform/clock.h"

#include <ctime>

namespace qv::platform {

std::string localTimeIso8601() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return {};
  char text[40];
  // strftime's %z is "+0100"; ISO 8601's extended form wants "+01:00".
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  if (n < 5) return {};
  std::string iso(text, n);
  iso.insert(iso.size() - 2, ":");
  return iso;
}

}  // namespace qv::platform
