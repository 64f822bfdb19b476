/*
 * Loads the skip entries and matches boards against them. loadSkipList passes every open, read and
 * close through requireIo, so a list cut short by a failure is not handed on as complete.
 * isSkipped walks the list and stops at the first match.
 */
#include "bbs/skip_file.h"

#include <string>

#include "core/messages.h"
#include "platform/host_file.h"
#include "text/byte_order_mark.h"
#include "text/config_line.h"
#include "text/text_ops.h"
#include "text/text_reader.h"

namespace qv {

SkipList loadSkipList(Console& console, const platform::FileSystem& fs, std::string_view skipPath) {
  SkipList list;
  if (skipPath.empty()) return list;
  console.write(std::string("Reading skip file ").append(skipPath).append(" . . ."));
  platform::HostFile file = fs.openRead(skipPath);
  requireIo(console, file.isOpen(), "opening", skipPath);

  WithoutByteOrderMark text(file);
  TextReader reader(text, TextReader::bufferFor(file.size()));
  while (!reader.atEnd()) {
    ShortText<8> entry = readConfigLine(reader);
    // Checked before the entry is stored, so a line cut short by a read error cannot pass for a
    // base's name.
    requireIo(console, !reader.failed(), "reading", skipPath);
    if (!entry.empty()) list.entries.push_back(entry);
  }
  // A failed read can also show first as the end of the text.
  requireIo(console, !reader.failed(), "reading", skipPath);
  requireIo(console, file.close(), "closing", skipPath);
  console.line();
  return list;
}

bool isSkipped(const SkipList& list, long boardNumber, std::string_view fileName) {
  for (const ShortText<8>& entry : list.entries) {
    std::string_view text = entry;
    if (text.empty()) continue;  // never stored, but never read past either
    // The first character picks the test: #12 is compared with the board number and not with file
    // names, and #0 is the first record of BOARDS.DAT.
    bool named = text.front() == '#' ? numericValue(text.substr(1)) == boardNumber : text == fileName;
    if (named) return true;
  }
  return false;
}

}  // namespace qv
