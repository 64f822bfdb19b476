#include "fidonet/packed_message.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace qv::fidonet {
namespace {

constexpr std::uint16_t kMessageType = 2;
// Neither private nor crash: a report anyone may read, sent the usual way.
constexpr std::uint16_t kAttributes = 0;
constexpr std::size_t kDateFieldSize = 20;  // the text and its null byte

void putWord(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void putField(std::string& out, std::string_view text, std::size_t max) {
  out.append(text.substr(0, max));
  out.push_back('\0');
}

}  // namespace

std::string messageDateText(const platform::LocalTime& time) {
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int month = time.month >= 1 && time.month <= 12 ? time.month : 1;
  char text[32];
  std::snprintf(text, sizeof text, "%02d %s %02d  %02d:%02d:%02d", time.day % 100,
                kMonths[static_cast<std::size_t>(month - 1)], time.year % 100, time.hour % 100, time.minute % 100,
                time.second % 100);
  return text;
}

std::string packedMessageBytes(const PackedMessage& message) {
  std::string out;
  putWord(out, kMessageType);
  putWord(out, message.from.node);
  putWord(out, message.to.node);
  putWord(out, message.from.net);
  putWord(out, message.to.net);
  putWord(out, kAttributes);
  putWord(out, 0);  // cost
  std::string date = messageDateText(message.written);
  date.resize(kDateFieldSize, '\0');
  out += date;
  putField(out, message.toName, kMaxNameLength);
  putField(out, message.fromName, kMaxNameLength);
  putField(out, message.subject, kMaxSubjectLength);
  putField(out, message.text, message.text.size());
  return out;
}

}  // namespace qv::fidonet
