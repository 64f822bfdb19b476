// The temporary files a run makes carry its process number in their names,
// so a later run can tell one whose maker is gone (killed while writing, or
// the machine went down) from one a run is still writing.
#pragma once

#include <string>
#include <string_view>

namespace qv::platform {

// One kind of temporary name: prefix, a process number, suffix, and, when
// counted, a count after that (a run that tries several names).
struct TemporaryName {
  std::string prefix;
  std::string suffix;
  bool counted = false;

  // The name for this process (and count, when counted).
  std::string forThisProcess(unsigned count = 0) const;
  // The process number in name when it is a name of this kind, else 0.
  long processIn(std::string_view name) const;
};

// Removes from the directory open at dirFd every file with a name of this
// kind whose process no longer exists, or that bears this process's own
// number (a process gone before it had the number): call it before this
// process makes a file of the kind there. Names of any other form and files
// of running processes are left alone; failures are ignored.
void removeLeftovers(int dirFd, const TemporaryName& kind);

}  // namespace qv::platform
