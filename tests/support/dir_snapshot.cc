/*
 * Reads a directory tree into a map and lists how two such maps differ, so that snapshots taken
 * before and after a run show what it removed, changed or added.
 */
#include "support/dir_snapshot.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace qv::test {

DirSnapshot snapshotDir(const std::string& root) {
  DirSnapshot snapshot;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root)) {
    DirEntry entry;
    // The link itself is examined, not its target, so a symbolic link is recorded with empty
    // content.
    fs::file_status status = item.symlink_status();
    entry.directory = fs::is_directory(status);
    entry.mode = static_cast<unsigned>(status.permissions());
    if (fs::is_regular_file(status)) {
      std::ifstream in(item.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      entry.content = bytes.str();
    }
    snapshot[fs::relative(item.path(), root).generic_string()] = std::move(entry);
  }
  return snapshot;
}

std::string describeChanges(const DirSnapshot& before, const DirSnapshot& after) {
  std::string changes;
  for (const auto& [path, entry] : before) {
    auto it = after.find(path);
    if (it == after.end()) {
      changes += "removed " + path + "\n";
    } else if (!(it->second == entry)) {
      changes += "changed " + path + "\n";
    }
  }
  // Paths found only in the later snapshot escape the first loop, which walks the earlier one.
  for (const auto& [path, entry] : after) {
    if (before.find(path) == before.end()) changes += "added " + path + "\n";
  }
  return changes;
}

}  // namespace qv::test
