// A spool directory on Windows: the hold is a lock kept outside it (see
// win32::holdDirectory), and a new name is given by a rename that refuses
// to replace.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <utility>

#include "platform/host_output.h"
#include "platform/leftovers.h"
#include "platform/spool_dir.h"
#include "platform/win32_host.h"

namespace qv::platform {
namespace {

// A packet while it is written: a name no taker looks for, and the process
// number keeps runs apart.
const TemporaryName kPacketBeingWritten{.prefix = ".quorvex.", .suffix = ".tmp"};

std::wstring wide(const std::string& host) { return win32::longPath(win32::wideFromAnsi(host)); }

}  // namespace

SpoolDir::~SpoolDir() = default;  // the hold ends with the lock file

SpoolDir::Hold SpoolDir::hold(const std::string& dir, std::chrono::milliseconds wait) {
  if (held_.isOpen() || dir.empty()) return Hold::Unusable;
  HANDLE dirHandle =
      ::CreateFileW(wide(dir).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  if (dirHandle != INVALID_HANDLE_VALUE &&
      (!::GetFileInformationByHandle(dirHandle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)) {
    ::CloseHandle(dirHandle);
    return Hold::Unusable;
  }
  HostFile listing(win32::descriptorFor(dirHandle, _O_RDONLY));
  if (!listing.isOpen()) return Hold::Unusable;
  std::optional<HostFile> lock = win32::holdDirectory(wide(dir), wait);
  if (!lock) return Hold::Busy;
  if (!lock->isOpen()) return Hold::Unusable;
  held_ = std::move(*lock);
  dir_ = dir.back() == '/' || dir.back() == '\\' ? dir : dir + "\\";
  // Half-written packets of runs killed while they posted: no run holds
  // them now, and the taker never looks at them.
  removeLeftovers(listing.descriptor(), kPacketBeingWritten);
  return Hold::Held;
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
  return held_.isOpen() && replaceHostFile(pathOf(name), bytes);
}

std::string SpoolDir::placeNew(std::string_view bytes, const std::function<std::string(unsigned)>& nameFor,
                               unsigned attempts) const {
  if (!held_.isOpen()) return {};
  const std::wstring temp = wide(pathOf(kPacketBeingWritten.forThisProcess()));
  // One a crashed run left behind under this number: no run holds it now.
  ::DeleteFileW(temp.c_str());
  HANDLE handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  const int fd = win32::descriptorFor(handle, _O_WRONLY);
  if (fd < 0) return {};
  bool ok = writeAll(fd, bytes) && ::FlushFileBuffers(win32::handleOf(fd));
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
