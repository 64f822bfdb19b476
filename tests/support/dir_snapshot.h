// Everything a directory tree holds (paths, kinds, modes and file contents),
// to show that a run wrote nothing but what it was meant to.
#pragma once

#include <map>
#include <string>

namespace qv::test {

struct DirEntry {
  bool directory = false;
  unsigned mode = 0;
  std::string content;  // files only
  bool operator==(const DirEntry&) const = default;
};

// Keyed by the path relative to root, '/'-separated.
using DirSnapshot = std::map<std::string, DirEntry>;

DirSnapshot snapshotDir(const std::string& root);

// What differs between two snapshots, one line per path ("" when equal).
std::string describeChanges(const DirSnapshot& before, const DirSnapshot& after);

}  // namespace qv::test
