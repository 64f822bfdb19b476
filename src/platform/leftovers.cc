/*
 * Builds temporary names that carry the process number and deletes those whose process is gone.
 * removeLeftovers lists the directory, has each name's number checked, and unlinks once the
 * listing is closed, so deleting cannot disturb it.
 */
#include "platform/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace qv::platform {
namespace {

bool processGone(long pid) {
  if (pid == static_cast<long>(::getpid())) return true;
  // Signal 0 only tests for existence; a failure with EPERM means the process runs under another
  // user, so its file stays.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string TemporaryName::forThisProcess(unsigned count) const {
  std::string name = prefix + std::to_string(::getpid()) + suffix;
  if (counted) name += std::to_string(count);
  return name;
}

void removeLeftovers(int dirFd, const TemporaryName& kind) {
  // closedir closes the descriptor given to fdopendir, so a second one is opened and the caller's
  // dirFd stays usable for unlinkat.
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return;
  }
  std::vector<std::string> gone;
  while (const dirent* entry = ::readdir(dir)) {
    const long pid = kind.processIn(entry->d_name);
    if (pid != 0 && processGone(pid)) gone.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : gone) ::unlinkat(dirFd, name.c_str(), 0);
}

}  // namespace qv::platform
