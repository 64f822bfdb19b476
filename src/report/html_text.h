// Text from the board or the log (names, dates, the version) made safe to
// place in a web page: whatever a sysop or a remote system typed reads as
// text there and never as markup or script.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// UTF-8 text with &, <, >, " and ' written as character references, so it
// is the same text inside an element or a quoted attribute value. Control
// characters HTML does not allow in a document (all below a blank but tab,
// line feed and carriage return, and DEL) become U+FFFD.
std::string htmlEscaped(std::string_view text);

}  // namespace qv
