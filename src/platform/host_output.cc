#include "platform/host_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_place.h"
#include "platform/leftovers.h"

namespace qv::platform {
namespace {

// Writes bytes into the character device at hostPath where it is; anything
// that is not one by the time it is open is left as it was.
bool writeIntoDevice(const std::string& hostPath, std::string_view bytes) {
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const int flags = ::fcntl(fd, F_GETFL);
  bool ok = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && flags >= 0 &&
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && writeAll(fd, bytes);
  ok = ::close(fd) == 0 && ok;
  return ok;
}

// The temporary names for the file at hostPath: ".NAME.PID.tmp" beside it.
TemporaryName temporaryNameBeside(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  const std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  return {.prefix = "." + base + ".", .suffix = ".tmp"};
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool replaceHostFile(const std::string& hostPath, std::string_view bytes) {
  if (hostPath.empty() || hostPath.back() == '/') return false;
  const FilePlace place = placeOf(hostPath);
  const OutputWay way = outputWayAt(place);
  if (way == OutputWay::InPlace) return writeIntoDevice(hostPath, bytes);
  if (way == OutputWay::Refused) return false;

  // Beside the target, so the rename stays on one file system; the process
  // number keeps two runs from sharing a temporary name, and tells the next
  // run which ones a killed run left.
  const std::size_t slash = hostPath.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : hostPath.substr(0, slash + 1);
  const TemporaryName kind = temporaryNameBeside(hostPath);
  const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  removeLeftovers(dirFd, kind);
  ::close(dirFd);
  const std::string temp = dir + kind.forThisProcess();

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), hostPath.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool hostFileExists(const std::string& hostPath) {
  struct stat status {};
  return ::stat(hostPath.c_str(), &status) == 0;
}

}  // namespace qv::platform
