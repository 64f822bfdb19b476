/*
 * Builds candidate paths one at a time and returns at the first that exists, so the order of
 * dirList decides between files of the same name.
 */
#include "bbs/file_search.h"

#include "text/text_ops.h"

namespace qv {
namespace {

std::string inDirectory(std::string_view dir, std::string_view name) {
  if (dir.empty() || (dir.back() != '\\' && dir.back() != ':')) return joinText(joinText(dir, "\\"), name);
  return joinText(dir, name);
}

}  // namespace

std::string searchFile(const platform::FileSystem& fs, std::string_view name, std::string_view dirList) {
  std::string candidate(cutText(name));
  if (fs.fileExists(candidate)) return candidate;
  std::size_t pos = 0;
  while (pos < dirList.size()) {
    std::size_t semi = dirList.find(';', pos);
    std::size_t stop = semi == std::string_view::npos ? dirList.size() : semi;
    candidate = inDirectory(dirList.substr(pos, stop - pos), name);
    if (fs.fileExists(candidate)) return candidate;
    // After a closing ';' pos equals the size and the loop ends, so the list "A;" tries A but no
    // empty element.
    pos = stop + 1;
  }
  return {};
}

}  // namespace qv
