#include "platform/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

namespace qv::platform {
namespace {

// The number text at the front of text, as std::to_string writes a process
// number (no sign, no leading zero), or 0; rest is what follows it.
long leadingNumber(std::string_view text, std::string_view& rest) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits > 10 || text[0] == '0') return 0;
  long value = 0;
  for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (text[i] - '0');
  rest = text.substr(digits);
  return value <= INT_MAX ? value : 0;
}

bool isCount(std::string_view text) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The process number in name when it is a name of this kind, else 0.
long processOf(std::string_view name, const TemporaryName& kind) {
  if (!name.starts_with(kind.prefix)) return 0;
  std::string_view rest;
  const long pid = leadingNumber(name.substr(kind.prefix.size()), rest);
  if (pid == 0 || !rest.starts_with(kind.suffix)) return 0;
  rest.remove_prefix(kind.suffix.size());
  if (kind.counted) return isCount(rest) ? pid : 0;
  return rest.empty() ? pid : 0;
}

bool processGone(long pid) {
  if (pid == static_cast<long>(::getpid())) return true;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string TemporaryName::forThisProcess(unsigned count) const {
  std::string name = prefix + std::to_string(::getpid()) + suffix;
  if (counted) name += std::to_string(count);
  return name;
}

void removeLeftovers(int dirFd, const TemporaryName& kind) {
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return;
  }
  std::vector<std::string> gone;
  while (const dirent* entry = ::readdir(dir)) {
    const long pid = processOf(entry->d_name, kind);
    if (pid != 0 && processGone(pid)) gone.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : gone) ::unlinkat(dirFd, name.c_str(), 0);
}

}  // namespace qv::platform
