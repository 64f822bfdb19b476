/*
 * Carries text, paths and handles between the program's forms and those the Win32 API and the C
 * runtime take, and builds a directory lock on top of them. Host names become UTF-16 first, then
 * longPath makes them absolute and prefixed before a file is opened. An opened handle passes
 * through descriptorFor into a HostFile, which is how holdDirectory returns its lock.
 */
#include "platform/win32_host.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "text/cp437.h"

namespace qv::platform::win32 {
namespace {

std::wstring wideFrom(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures. With the length passed in, no terminating null is counted, so
  // need is the exact string size.
  const int need = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (need <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(need), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), need);
  return wide;
}

}  // namespace

std::wstring wideFromCp437(std::string_view text) { return wideFrom(CP_UTF8, utf8FromCp437(text)); }

std::wstring wideFromAnsi(std::string_view text) { return wideFrom(CP_ACP, text); }

std::string cp437FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  BOOL lost = FALSE;
  const int need = ::WideCharToMultiByte(437, 0, text.data(), size, nullptr, 0, nullptr, &lost);
  // One character that code page 437 can't hold empties the whole result, so no caller gets a path
  // naming some other file.
  if (need <= 0 || lost) return {};
  std::string bytes(static_cast<std::size_t>(need), '\0');
  ::WideCharToMultiByte(437, 0, text.data(), size, bytes.data(), need, nullptr, &lost);
  return bytes;
}

std::wstring longPath(std::wstring path) {
  if (path.empty()) return path;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  // This test comes before the one for a share, since this prefix starts with two backslashes too.
  if (path.rfind(L"\\\\?\\", 0) == 0) return path;
  const DWORD need = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (need > 0) {
    std::wstring full(need, L'\0');
    const DWORD got = ::GetFullPathNameW(path.c_str(), need, full.data(), nullptr);
    // need counts the terminating null and got does not: "C:\BBS\LOG" gives 11, then 10.
    if (got > 0 && got < need) {
      full.resize(got);
      path = std::move(full);
    }
  }
  // Windows resolves no "." or ".." behind the prefix, hence the full path first. "\\srv\pub\a"
  // becomes "\\?\UNC\srv\pub\a".
  if (path.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + path.substr(2);
  return L"\\\\?\\" + path;
}

FileId identityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info)) return {};
  return FileId::ofHost(info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                                                       static_cast<std::uint64_t>(info.nFileIndexLow));
}

HANDLE handleOf(int fd) {
  // The C runtime hands a descriptor's handle out as an integer.
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
}

// Takes over the handle: closing the descriptor closes it, and on failure it is closed here.
int descriptorFor(HANDLE handle, int flags) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) ::CloseHandle(handle);
  return fd;
}

// Nothing when the lock isn't had within wait, a closed HostFile when no lock file can be set up.
std::optional<HostFile> holdDirectory(const std::wstring& dir, std::chrono::milliseconds wait) {
  HANDLE dirHandle =
      ::CreateFileW(dir.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (dirHandle == INVALID_HANDLE_VALUE) return HostFile();
  // The lock is named by the directory's identity, so different paths to one directory meet at the
  // same lock.
  BY_HANDLE_FILE_INFORMATION id{};
  const bool known = ::GetFileInformationByHandle(dirHandle, &id);
  ::CloseHandle(dirHandle);
  if (!known) return HostFile();

  std::vector<wchar_t> base(MAX_PATH + 1);
  DWORD got = ::GetEnvironmentVariableW(L"ProgramData", base.data(), static_cast<DWORD>(base.size()));
  std::wstring lockDir;
  if (got > 0 && got < base.size()) {
    lockDir.assign(base.data(), got);
    lockDir += L"\\Quorvex";
    ::CreateDirectoryW(lockDir.c_str(), nullptr);
    lockDir += L"\\locks";
    ::CreateDirectoryW(lockDir.c_str(), nullptr);
  }
  // Both creations may fail because the directories exist, so only this test decides whether to
  // fall back to the temporary directory.
  if (lockDir.empty() || ::GetFileAttributesW(lockDir.c_str()) == INVALID_FILE_ATTRIBUTES) {
    got = ::GetTempPathW(static_cast<DWORD>(base.size()), base.data());
    if (got == 0 || got >= base.size()) return HostFile();
    lockDir.assign(base.data(), got);
  }
  wchar_t name[64];
  // Volume 0x1a2b with index halves 1 and 2 gives "\quorvex-00001a2b-0000000100000002.lock".
  std::swprintf(name, 64, L"\\quorvex-%08llx-%016llx.lock", static_cast<unsigned long long>(id.dwVolumeSerialNumber),
                (static_cast<unsigned long long>(id.nFileIndexHigh) << 32) | id.nFileIndexLow);
  const std::wstring lockPath = longPath(lockDir + name);
  // A lock file left by an earlier run is reused: the lock on it counts, not its existence. Full
  // sharing lets a second run open it and wait.
  HANDLE lockHandle = ::CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  HostFile lock(descriptorFor(lockHandle, _O_RDWR));
  if (!lock.isOpen()) return HostFile();
  if (!lock.lockExclusive(wait)) return std::nullopt;
  return lock;
}

}  // namespace qv::platform::win32
