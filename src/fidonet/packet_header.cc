#include "fidonet/packet_header.h"

#include <cstdint>

#include "core/version.h"

namespace qv::fidonet {
namespace {

constexpr std::uint16_t kPacketType = 2;
// The capability word of a packet of type 2+ and nothing newer.
constexpr std::uint16_t kCapabilityWord = 0x0001;
// A program without a product code of its own from the FTSC says so with
// this one.
constexpr std::uint16_t kProductCode = 0x00FE;
// What a packet from a point carries in its net field.
constexpr std::uint16_t kPointNet = 0xFFFF;

void putWord(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void putNumber(std::string& out, int value) { putWord(out, static_cast<std::uint16_t>(value)); }

void putByte(std::string& out, unsigned value) { out.push_back(static_cast<char>(value & 0xFF)); }

}  // namespace

std::string packetHeaderBytes(const PacketHeader& header) {
  const FtnAddress& from = header.from;
  const FtnAddress& to = header.to;
  const bool fromPoint = from.point != 0;
  std::string out;
  out.reserve(kPacketHeaderSize);
  putWord(out, from.node);
  putWord(out, to.node);
  putNumber(out, header.made.year);
  putNumber(out, header.made.month - 1);  // January is 0 here
  putNumber(out, header.made.day);
  putNumber(out, header.made.hour);
  putNumber(out, header.made.minute);
  putNumber(out, header.made.second);
  putWord(out, 0);  // baud: not used
  putWord(out, kPacketType);
  putWord(out, fromPoint ? kPointNet : from.net);
  putWord(out, to.net);
  putByte(out, kProductCode & 0xFF);
  putByte(out, static_cast<unsigned>(kVersionMajor));
  std::string password(header.password.substr(0, kMaxPasswordLength));
  password.resize(kMaxPasswordLength, '\0');
  out += password;
  putWord(out, from.zone);  // the zones where QMail keeps them
  putWord(out, to.zone);
  putWord(out, fromPoint ? from.net : 0);  // the auxiliary net
  putByte(out, kCapabilityWord >> 8);      // the validation copy, byte-swapped
  putByte(out, kCapabilityWord & 0xFF);
  putByte(out, kProductCode >> 8);
  putByte(out, static_cast<unsigned>(kVersionMinor));
  putWord(out, kCapabilityWord);
  putWord(out, from.zone);
  putWord(out, to.zone);
  putWord(out, from.point);
  putWord(out, to.point);
  out.append(4, '\0');  // product data: none
  return out;
}

}  // namespace qv::fidonet
