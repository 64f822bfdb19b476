#include "fidonet/ftn_address.h"

#include <charconv>

namespace qv::fidonet {
namespace {

// A whole number of at most five digits up to 65535, taken from the front
// of text up to stop (or the end when stop is 0).
std::optional<std::uint16_t> takeNumber(std::string_view& text, char stop) {
  const std::size_t end = stop == '\0' ? text.size() : text.find(stop);
  if (end == std::string_view::npos || end == 0 || end > 5) return std::nullopt;
  unsigned value = 0;
  const char* first = text.data();
  const auto [last, error] = std::from_chars(first, first + end, value);
  if (error != std::errc() || last != first + end || value > 0xFFFF) return std::nullopt;
  text.remove_prefix(stop == '\0' ? end : end + 1);
  return static_cast<std::uint16_t>(value);
}

// binkd's and the tossers' configurations write an address in 5D form,
// "2:250/10@fidonet": a domain of at most eight letters, digits, '-' or '_'.
// A type 2+ packet has no field for it, so it is read and dropped.
constexpr std::size_t kMaxDomain = 8;

bool isDomain(std::string_view domain) {
  if (domain.empty() || domain.size() > kMaxDomain) return false;
  for (char c : domain) {
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '-' && c != '_') return false;
  }
  return true;
}

}  // namespace

std::optional<FtnAddress> parseFtnAddress(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at != std::string_view::npos) {
    if (!isDomain(text.substr(at + 1))) return std::nullopt;
    text = text.substr(0, at);
  }
  FtnAddress address;
  const bool hasPoint = text.find('.') != std::string_view::npos;
  const auto zone = takeNumber(text, ':');
  const auto net = zone ? takeNumber(text, '/') : std::nullopt;
  const auto node = net ? takeNumber(text, hasPoint ? '.' : '\0') : std::nullopt;
  const auto point = node && hasPoint ? takeNumber(text, '\0') : std::optional<std::uint16_t>(0);
  if (!node || !point || !text.empty() || *zone == 0 || *net == 0xFFFF) return std::nullopt;
  address.zone = *zone;
  address.net = *net;
  address.node = *node;
  address.point = *point;
  return address;
}

std::string nodeText(const FtnAddress& address) {
  return std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" + std::to_string(address.node);
}

std::string addressText(const FtnAddress& address) {
  std::string text = nodeText(address);
  if (address.point != 0) text += "." + std::to_string(address.point);
  return text;
}

}  // namespace qv::fidonet
