// The two Telegard record formats the program reads, as far as it reads them.
// Text fields are length-prefixed: a length byte, then the characters; bytes
// after them are ignored.
//
// The records are the DOS board's, little-endian on disk. Every field read
// here is a single byte or a run of characters, taken byte by byte, so they
// read the same on a host of either byte order (an arm64 board's or any
// other); a wider number would be put together byte by byte, low byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/short_text.h"

namespace qv {

// STATUS.DAT: the first record names the board and its data directory.
struct StatusRecord {
  static constexpr std::size_t kSize = 5666;
  static constexpr std::size_t kDataPathOffset = 0;
  static constexpr std::size_t kSystemNameOffset = 560;

  Text255 dataPath;    // where BOARDS.DAT lives, with or without a trailing '\'
  Text255 systemName;  // the board's name
};

// BOARDS.DAT: one record per message base, no header.
struct BoardRecord {
  static constexpr std::size_t kSize = 223;
  static constexpr std::size_t kNameOffset = 0;
  static constexpr std::size_t kNameWidth = 40;
  static constexpr std::size_t kFileNameOffset = 41;
  static constexpr std::size_t kFileNameWidth = 8;
  static constexpr std::size_t kBaseTypeOffset = 158;

  ShortText<40> name;     // as users see it, colour codes included
  ShortText<8> fileName;  // how the mail log and the skip list name the base
  std::uint8_t baseType = 0;
};

// The base types a run can select.
enum BaseType : std::uint8_t {
  kNetMailBase = 1,
  kEchoMailBase = 2,
  kGroupMailBase = 3,
};

// A base type as the host's data files name it: "netmail", "groupmail", and
// "echomail" for every other type byte, as the board treats them.
std::string_view baseTypeName(std::uint8_t baseType);

// Decode one record from its bytes. A length byte larger than its field is
// taken as the field's size, and nothing past the bytes given is read, so a
// damaged record can never reach outside itself.
StatusRecord decodeStatusRecord(std::string_view bytes);
BoardRecord decodeBoardRecord(std::string_view bytes);

}  // namespace qv
