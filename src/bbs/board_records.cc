/*
 * Cuts fields out of raw record bytes at fixed offsets. Both decoders take their text through
 * prefixedField, which does the bounds checks, so a short buffer gives empty or shortened fields
 * rather than a failure.
 */
#include "bbs/board_records.h"

#include <algorithm>

namespace qv {
namespace {

// The characters of the length-prefixed field at offset, at most width of
// them and never past the end of bytes.
std::string_view prefixedField(std::string_view bytes, std::size_t offset, std::size_t width) {
  if (offset >= bytes.size()) return {};
  // Without the cast, a length byte of 200 turns negative where char is signed, then huge as a
  // size_t, and a 255-wide field would take 255 characters instead of 200.
  std::size_t length = static_cast<unsigned char>(bytes[offset]);
  return bytes.substr(offset + 1, std::min(length, width));
}

}  // namespace

StatusRecord decodeStatusRecord(std::string_view bytes) {
  StatusRecord record;
  record.dataPath = prefixedField(bytes, StatusRecord::kDataPathOffset, 255);
  record.systemName = prefixedField(bytes, StatusRecord::kSystemNameOffset, 255);
  return record;
}

BoardRecord decodeBoardRecord(std::string_view bytes) {
  BoardRecord record;
  record.name = prefixedField(bytes, BoardRecord::kNameOffset, BoardRecord::kNameWidth);
  record.fileName = prefixedField(bytes, BoardRecord::kFileNameOffset, BoardRecord::kFileNameWidth);
  if (BoardRecord::kBaseTypeOffset < bytes.size()) {
    record.baseType = static_cast<std::uint8_t>(bytes[BoardRecord::kBaseTypeOffset]);
  }
  return record;
}

std::string_view baseTypeName(std::uint8_t baseType) {
  switch (baseType) {
    case kNetMailBase:
      return "netmail";
    case kGroupMailBase:
      return "groupmail";
    default:
      return "echomail";
  }
}

}  // namespace qv
