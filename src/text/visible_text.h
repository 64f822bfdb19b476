// Text for a terminal, where a control byte is an instruction: an escape
// sequence in a name from the log could clear the sysop's screen, move the
// cursor or set the window's title.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// text with each control character shown as cat -v shows it: a byte below
// 32 as ^ and its letter (ESC as ^[), DEL as ^?, and a C1 control written in
// UTF-8 (U+0080 to U+009F) as M- and the caret form of its low bits.
// Everything else stays as it is.
std::string visibleText(std::string_view text);

}  // namespace qv
