#include "platform/spool_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/host_output.h"
#include "platform/leftovers.h"

namespace qv::platform {
namespace {

// A packet while it is written: a name no taker looks for, and the process
// number keeps runs apart.
const TemporaryName kPacketBeingWritten{.prefix = ".quorvex.", .suffix = ".tmp"};

// Gives the file at from the name to unless a file has it: an atomic rename
// that refuses to replace, or on a file system without one a second link
// (which refuses too) and the first name dropped. False with errno EEXIST
// when the name is taken.
bool renameNoReplace(int dirFd, const char* from, const char* to) {
  if (::renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  if (::linkat(dirFd, from, dirFd, to, 0) != 0) return false;
  ::unlinkat(dirFd, from, 0);
  return true;
}

}  // namespace

SpoolDir::~SpoolDir() = default;  // the hold ends with the descriptor

SpoolDir::Hold SpoolDir::hold(const std::string& dir, std::chrono::milliseconds wait) {
  if (held_.isOpen() || dir.empty()) return Hold::Unusable;
  HostFile opened(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened.isOpen()) return Hold::Unusable;
  if (!opened.lockExclusive(wait)) return Hold::Busy;
  held_ = std::move(opened);
  dir_ = dir.back() == '/' ? dir : dir + "/";
  // Half-written packets of runs killed while they posted: no run holds
  // them now, and the taker never looks at them.
  removeLeftovers(held_.descriptor(), kPacketBeingWritten);
  return Hold::Held;
}

std::string SpoolDir::pathOf(std::string_view name) const { return dir_ + std::string(name); }

std::string SpoolDir::readNote(std::string_view name) const {
  const int fd = ::openat(held_.descriptor(), std::string(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  char buffer[64];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool SpoolDir::writeNote(std::string_view name, std::string_view bytes) const {
  return held_.isOpen() && replaceHostFile(pathOf(name), bytes);
}

std::string SpoolDir::placeNew(std::string_view bytes, const std::function<std::string(unsigned)>& nameFor,
                               unsigned attempts) const {
  if (!held_.isOpen()) return {};
  const std::string temp = kPacketBeingWritten.forThisProcess();
  // One a crashed run left behind under this number: no run holds it now.
  ::unlinkat(held_.descriptor(), temp.c_str(), 0);
  const int fd = ::openat(held_.descriptor(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return {};
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  std::string placed;
  for (unsigned i = 0; ok && placed.empty() && i < attempts; ++i) {
    const std::string name = nameFor(i);
    if (renameNoReplace(held_.descriptor(), temp.c_str(), name.c_str())) {
      placed = name;
    } else if (errno != EEXIST) {
      ok = false;
    }
  }
  if (placed.empty()) {
    ::unlinkat(held_.descriptor(), temp.c_str(), 0);
  } else {
    ::fsync(held_.descriptor());  // the new name on the disk too
  }
  return placed;
}

}  // namespace qv::platform
