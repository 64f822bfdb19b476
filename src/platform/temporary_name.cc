#include <climits>
#include <string_view>

#include "platform/leftovers.h"

namespace qv::platform {
namespace {

// The number text at the front of text, as std::to_string writes a process
// number (no sign, no leading zero), or 0; rest is what follows it.
long leadingNumber(std::string_view text, std::string_view& rest) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits > 10 || text[0] == '0') return 0;
  long value = 0;
  for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (text[i] - '0');
  rest = text.substr(digits);
  return value <= INT_MAX ? value : 0;
}

bool isCount(std::string_view text) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

long TemporaryName::processIn(std::string_view name) const {
  if (!name.starts_with(prefix)) return 0;
  std::string_view rest;
  const long pid = leadingNumber(name.substr(prefix.size()), rest);
  if (pid == 0 || !rest.starts_with(suffix)) return 0;
  rest.remove_prefix(suffix.size());
  if (counted) return isCount(rest) ? pid : 0;
  return rest.empty() ? pid : 0;
}

}  // namespace qv::platform
