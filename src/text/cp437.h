// The board's texts are in code page 437, the IBM PC's; what the host's
// scripts and web pages read is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// text with every byte from 128 up turned into the character code page 437
// gives it, in UTF-8; bytes below 128 are ASCII and stay as they are.
std::string utf8FromCp437(std::string_view text);

}  // namespace qv
