// Fields of the CSV files scripts read, as RFC 4180 writes them.
#pragma once

#include <string>

namespace qv {

// text as a text field: with a single quote in front when it starts as a
// spreadsheet formula would ("=", "+", "-", "@", a tab or a CR), then quoted
// when it holds a comma, a quote or a line end, its quotes doubled. Numbers
// and dates go into their cells as they are.
std::string csvField(const std::string& text);

// Ends every CSV row.
inline constexpr const char* kCsvRowEnd = "\r\n";

}  // namespace qv
