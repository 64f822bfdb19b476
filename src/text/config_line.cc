#include "text/config_line.h"

#include "text/text_ops.h"

namespace qv {

std::string_view readConfigLine(TextReader& reader) {
  std::string_view line = reader.readLine();
  while (!line.empty() && line.front() == ';') {
    // Asking for the end may refill the reader's buffer under line: the
    // comment is known for one before it is asked.
    if (reader.atEnd()) return {};  // the file ended on a comment
    line = reader.readLine();
  }
  return trimBlanks(line.substr(0, line.find(';')));
}

}  // namespace qv
