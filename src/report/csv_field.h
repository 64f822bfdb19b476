// Fields of the CSV files scripts read, as RFC 4180 writes them.
#pragma once

#include <string>

namespace qv {

// text as a field: quoted when it holds a comma, a quote or a line end, its
// quotes doubled.
std::string csvField(const std::string& text);

// Ends every CSV row.
inline constexpr const char* kCsvRowEnd = "\r\n";

}  // namespace qv
