#include "text/config_line.h"

#include "text/text_ops.h"

namespace qv {

std::string_view readConfigLine(TextReader& reader) {
  std::string_view line = reader.readLine();
  while (!line.empty() && line.front() == ';' && !reader.atEnd()) line = reader.readLine();
  if (!line.empty() && line.front() == ';') return {};  // the file ended on a comment
  return trimBlanks(line.substr(0, line.find(';')));
}

}  // namespace qv
