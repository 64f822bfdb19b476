// One message as a packet carries it: the fixed fields, then the names, the
// subject and the text, each ended by a null byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "fidonet/ftn_address.h"
#include "platform/clock.h"

namespace qv::fidonet {

// The longest names and subject the fields hold before their null byte.
inline constexpr std::size_t kMaxNameLength = 35;
inline constexpr std::size_t kMaxSubjectLength = 71;

struct PackedMessage {
  FtnAddress from;
  FtnAddress to;
  platform::LocalTime written;
  std::string_view toName;  // at most kMaxNameLength bytes
  std::string_view fromName;
  std::string_view subject;  // at most kMaxSubjectLength bytes
  std::string_view text;     // lines ended by CR, kludge lines first
};

// "DD Mon YY  HH:MM:SS", the 19 characters of a message's date field.
std::string messageDateText(const platform::LocalTime& time);

// The message's bytes; names and subject longer than their fields are cut.
std::string packedMessageBytes(const PackedMessage& message);

}  // namespace qv::fidonet
