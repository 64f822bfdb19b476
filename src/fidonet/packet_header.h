// The 58 bytes that open a FidoNet packet: a type 2+ header, which an old
// type 2 reader still reads right (the zones where QMail keeps them, a point
// hidden behind net 65535 with its boss's net in the auxiliary field) and a
// newer one recognises by the capability word and its byte-swapped copy.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "fidonet/ftn_address.h"
#include "platform/clock.h"

namespace qv::fidonet {

inline constexpr std::size_t kPacketHeaderSize = 58;
// A packet's password fills at most its eight bytes.
inline constexpr std::size_t kMaxPasswordLength = 8;

struct PacketHeader {
  FtnAddress from;
  FtnAddress to;
  platform::LocalTime made;
  std::string_view password;  // at most kMaxPasswordLength bytes; empty for none
};

// The header's bytes, numbers little-endian.
std::string packetHeaderBytes(const PacketHeader& header);

// What ends a packet after its last message.
inline constexpr std::string_view kPacketEnd{"\0\0", 2};

}  // namespace qv::fidonet
