// What a tosser reads as its own inside a message's text: a null byte ends
// the text (and with it the packet's layout), a CR ends a line, a line that
// starts with ^A is a hidden control line, and one that starts with
// "SEEN-BY:" is the tosser's to rewrite or drop. Text from the board (its
// name, the bases' names) and from the sysop goes into a message only in a
// form that none of these can be, and every row still shows.
#pragma once

#include <string>
#include <string_view>

namespace qv::fidonet {

// What starts a control line.
inline constexpr char kKludge = '\x01';

// What stands in a message for a byte it cannot carry as it is.
inline constexpr char kStandIn = '?';

// text with every null byte, CR, LF and ^A turned into kStandIn: a field or
// a line, never a line end or a control line.
std::string messageSafeText(std::string_view text);

// Whether a line of text would be read as one of the tosser's: it then goes
// into the message one blank further in.
bool looksLikeTosserLine(std::string_view line);

}  // namespace qv::fidonet
