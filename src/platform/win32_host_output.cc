#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/file_place.h"
#include "platform/host_output.h"
#include "platform/leftovers.h"
#include "platform/win32_host.h"

namespace qv::platform {
namespace {

// Writes bytes into the character device at hostPath (NUL, a console)
// where it is; anything that is not one by the time it is open is left as
// it was.
bool writeIntoDevice(const std::string& hostPath, std::string_view bytes) {
  HANDLE handle = ::CreateFileW(win32::wideFromAnsi(hostPath).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_CHAR) {
    ::CloseHandle(handle);
    return false;
  }
  const int fd = win32::descriptorFor(handle, _O_WRONLY);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  ok = ::_close(fd) == 0 && ok;
  return ok;
}

// Removes what runs that are gone left under kind's names in dir.
void removeLeftoversIn(const std::wstring& dir, const TemporaryName& kind) {
  HANDLE handle =
      ::CreateFileW(dir.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const int fd = win32::descriptorFor(handle, _O_RDONLY);
  if (fd < 0) return;
  removeLeftovers(fd, kind);
  ::_close(fd);
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned chunk = bytes.size() > 0x40000000 ? 0x40000000u : static_cast<unsigned>(bytes.size());
    const int n = ::_write(fd, bytes.data(), chunk);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool replaceHostFile(const std::string& hostPath, std::string_view bytes) {
  if (hostPath.empty() || hostPath.back() == '/' || hostPath.back() == '\\') return false;
  const FilePlace place = placeOf(hostPath);
  const OutputWay way = outputWayAt(place);
  if (way == OutputWay::InPlace) return writeIntoDevice(hostPath, bytes);
  if (way == OutputWay::Refused) return false;

  const std::wstring target = win32::longPath(win32::wideFromAnsi(hostPath));
  // Beside the target, so the rename stays on one volume; the process
  // number keeps two runs from sharing a temporary name, and tells the next
  // run which ones a killed run left.
  const std::size_t slash = target.find_last_of(L'\\');
  const std::size_t hostSlash = hostPath.find_last_of("\\/");
  const std::string base = hostSlash == std::string::npos ? hostPath : hostPath.substr(hostSlash + 1);
  const TemporaryName kind{.prefix = "." + base + ".", .suffix = ".tmp"};
  removeLeftoversIn(target.substr(0, slash + 1), kind);
  const std::wstring temp = target.substr(0, slash + 1) + win32::wideFromAnsi(kind.forThisProcess());
  HANDLE handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  const int fd = win32::descriptorFor(handle, _O_WRONLY);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::FlushFileBuffers(win32::handleOf(fd));
  ok = ::_close(fd) == 0 && ok;
  ok = ok && ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) ::DeleteFileW(temp.c_str());
  return ok;
}

bool hostFileExists(const std::string& hostPath) {
  return !hostPath.empty() &&
         ::GetFileAttributesW(win32::longPath(win32::wideFromAnsi(hostPath)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace qv::platform
