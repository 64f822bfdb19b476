// A spool directory on Windows: the hold is a lock kept outside it (see
// win32::holdDirectory), and a new name is given by a rename that refuses
// to replace.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/host_output.h"
#include "platform/spool_dir.h"
#include "platform/win32_host.h"

namespace qv::platform {
namespace {

std::wstring wide(const std::string& host) { return win32::longPath(win32::wideFromAnsi(host)); }

}  // namespace

SpoolDir::~SpoolDir() {
  if (fd_ >= 0) ::_close(fd_);  // the hold ends with the lock file
}

bool SpoolDir::hold(const std::string& dir) {
  if (fd_ >= 0 || dir.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(wide(dir).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  // Waits as long as another run posts, as a blocked lock does on POSIX.
  std::optional<HostFile> lock;
  while (!(lock = win32::holdDirectory(wide(dir), std::chrono::hours(1)))) {
  }
  if (!lock->isOpen()) return false;
  fd_ = ::_dup(lock->descriptor());
  if (fd_ < 0) return false;
  dir_ = dir.back() == '/' || dir.back() == '\\' ? dir : dir + "\\";
  return true;
}

std::string SpoolDir::pathOf(std::string_view name) const { return dir_ + std::string(name); }

std::string SpoolDir::readNote(std::string_view name) const {
  HANDLE handle = ::CreateFileW(wide(pathOf(name)).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  char buffer[64];
  DWORD n = 0;
  const bool ok = ::ReadFile(handle, buffer, sizeof buffer, &n, nullptr);
  ::CloseHandle(handle);
  return ok && n > 0 ? std::string(buffer, n) : std::string();
}

bool SpoolDir::writeNote(std::string_view name, std::string_view bytes) const {
  return fd_ >= 0 && replaceHostFile(pathOf(name), bytes);
}

std::string SpoolDir::placeNew(std::string_view bytes, const std::function<std::string(unsigned)>& nameFor,
                               unsigned attempts) const {
  if (fd_ < 0) return {};
  // A name no taker looks for, and the process number keeps runs apart.
  const std::wstring temp = wide(pathOf(".quorvex." + std::to_string(::GetCurrentProcessId()) + ".tmp"));
  // One a crashed run left behind under this number: no run holds it now.
  ::DeleteFileW(temp.c_str());
  HANDLE handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  const int fd = win32::descriptorFor(handle, _O_WRONLY);
  if (fd < 0) return {};
  bool ok = writeAll(fd, bytes) && ::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
  ok = ::_close(fd) == 0 && ok;
  std::string placed;
  for (unsigned i = 0; ok && placed.empty() && i < attempts; ++i) {
    const std::string name = nameFor(i);
    // Without MOVEFILE_REPLACE_EXISTING the rename refuses a taken name.
    if (::MoveFileExW(temp.c_str(), wide(pathOf(name)).c_str(), MOVEFILE_WRITE_THROUGH)) {
      placed = name;
    } else if (::GetLastError() != ERROR_ALREADY_EXISTS && ::GetLastError() != ERROR_FILE_EXISTS) {
      ok = false;
    }
  }
  if (placed.empty()) ::DeleteFileW(temp.c_str());
  return placed;
}

}  // namespace qv::platform
