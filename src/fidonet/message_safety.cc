#include "fidonet/message_safety.h"

namespace qv::fidonet {
namespace {

constexpr std::string_view kSeenBy = "SEEN-BY:";

bool carried(char c) { return c != '\0' && c != '\r' && c != '\n' && c != kKludge; }

}  // namespace

std::string messageSafeText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (!carried(c)) c = kStandIn;
  }
  return out;
}

bool looksLikeTosserLine(std::string_view line) { return line.starts_with(kSeenBy); }

}  // namespace qv::fidonet
