// The board's texts are in code page 437, the IBM PC's; what the host's
// scripts and web pages read is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// text with every byte from 128 up turned into the character code page 437
// gives it, in UTF-8; bytes below 128 are ASCII and stay as they are.
std::string utf8FromCp437(std::string_view text);

// The byte code page 437 gives a character that has none.
inline constexpr char kNoCp437Byte = '?';

// text typed on the host (UTF-8) as the board's code page writes it: each
// character code page 437 has becomes its byte, any other kNoCp437Byte.
// Text that is not UTF-8 at all was written in the board's code page
// already and stays as it is.
std::string cp437FromUtf8(std::string_view text);

}  // namespace qv
