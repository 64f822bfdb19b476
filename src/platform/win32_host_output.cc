#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/host_output.h"
#include "platform/win32_host.h"

namespace qv::platform {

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
  const std::wstring target = win32::longPath(win32::wideFromAnsi(hostPath));
  // Beside the target, so the rename stays on one volume; the process
  // number keeps two runs from sharing a temporary name.
  const std::size_t slash = target.find_last_of(L'\\');
  const std::wstring temp = target.substr(0, slash + 1) + L"." + target.substr(slash + 1) + L"." +
                            std::to_wstring(::GetCurrentProcessId()) + L".tmp";
  HANDLE handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  const int fd = win32::descriptorFor(handle, _O_WRONLY);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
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
