#include "platform/drive_map.h"

#include <stdlib.h>

#include <memory>

namespace qv::platform {
namespace {

int letterIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

// "/a//b/" -> "/a/b"; the host root stays "/". The real path is used when
// the directory exists, so it compares with the working directory, which the
// host gives with its links resolved.
std::string normalizeRoot(std::string_view dir) {
  std::string lexical;
  std::size_t i = 0;
  while (i < dir.size()) {
    while (i < dir.size() && dir[i] == '/') ++i;
    std::size_t start = i;
    while (i < dir.size() && dir[i] != '/') ++i;
    if (i > start) lexical.append("/").append(dir.substr(start, i - start));
  }
  if (lexical.empty()) lexical = "/";
  std::unique_ptr<char, decltype(&::free)> real(::realpath(lexical.c_str(), nullptr), &::free);
  return real ? std::string(real.get()) : lexical;
}

}  // namespace

DriveMap DriveMap::standard() {
  DriveMap map;
  map.roots['C' - 'A'] = "/";
  return map;
}

const std::string& DriveMap::root(char letter) const {
  static const std::string kNone;
  int i = letterIndex(letter);
  return i < 0 ? kNone : roots[static_cast<std::size_t>(i)];
}

bool applyDriveMapping(std::string_view mapping, DriveMap& map, std::string& badEntry) {
  while (!mapping.empty()) {
    std::size_t semi = mapping.find(';');
    std::string_view entry = mapping.substr(0, semi);
    mapping = semi == std::string_view::npos ? std::string_view{} : mapping.substr(semi + 1);
    if (entry.empty()) continue;  // "C=/a;;D=/b" and a trailing ';' are harmless
    int index = letterIndex(entry[0]);
    if (entry.size() < 3 || index < 0 || entry[1] != '=' || entry[2] != '/') {
      badEntry = std::string(entry);
      return false;
    }
    map.roots[static_cast<std::size_t>(index)] = normalizeRoot(entry.substr(2));
  }
  return true;
}

}  // namespace qv::platform
