#include "bbs/skip_file.h"

#include <string>

#include "app/messages.h"
#include "platform/host_file.h"
#include "settings/config_line.h"
#include "text/text_ops.h"
#include "text/text_reader.h"

namespace qv {

void loadSkipList(RunContext& ctx) {
  const Text255& path = ctx.settings.skipPath;
  if (path.empty()) return;
  Console& console = ctx.console;
  console.write(std::string("Reading skip file ").append(path).append(" . . ."));
  platform::HostFile file = ctx.fs.openRead(path);
  requireIo(console, file.isOpen(), "opening", path);

  SkipList& list = ctx.skipList;
  TextReader reader(file);
  while (list.entries.size() < SkipList::kMaxEntries && !reader.atEnd()) {
    ShortText<8> entry = readConfigLine(reader);
    requireIo(console, !reader.failed(), "reading", path);
    if (!entry.empty()) list.entries.push_back(entry);
  }
  // A failed read can also show first as the end of the text.
  requireIo(console, !reader.failed(), "reading", path);
  requireIo(console, file.close(), "closing", path);
  console.line();
}

bool isSkipped(const SkipList& list, long boardNumber, std::string_view fileName) {
  for (const ShortText<8>& entry : list.entries) {
    std::string_view text = entry;
    if (text.empty()) continue;  // never stored, but never read past either
    bool named = text.front() == '#' ? numericValue(text.substr(1)) == boardNumber : text == fileName;
    if (named) return true;
  }
  return false;
}

}  // namespace qv
