// The reader of meaningful lines shared by the configuration file and the
// skip file: ";" starts a comment, blanks around a line do not count.
#pragma once

#include <string_view>

#include "text/text_reader.h"

namespace qv {

// The next meaningful line of an open text: comment lines (first character
// ';') are passed over, the rest of a line from its first ';' is cut off, and
// the result is trimmed of blanks. It may be empty; the caller tests
// reader.atEnd() before each call and ignores an empty result. The view is
// valid until the next read.
std::string_view readConfigLine(TextReader& reader);

}  // namespace qv
