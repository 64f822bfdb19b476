// A base's name as the report shows it, in a field of 40 visible columns.
//
// Names can hold two-character codes: "@" + a character (always removed) and
// the colour codes "^" or Ctrl-C + a character (removed when the sysop asks
// for plain names, otherwise kept but not counted as columns).
#pragma once

#include <string>
#include <string_view>

#include "text/short_text.h"

namespace qv {

// text without its "@" code pairs; a "@" in the last position stays.
std::string stripAtCodes(std::string_view text);

// text without its "^" and Ctrl-C code pairs; a code character in the last
// position stays.
std::string stripCaretCodes(std::string_view text);

// The name with "@" codes removed, colour codes removed when stripColor is
// set, and blanks appended until it fills 40 visible columns.
ShortText<80> makeDisplayName(std::string_view name, bool stripColor);

}  // namespace qv
