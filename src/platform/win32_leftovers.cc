// Leftover temporary files on Windows: the directory is a C runtime
// descriptor over a directory handle, and a process is gone when Windows
// knows no process of that number.
#include <io.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/leftovers.h"
#include "platform/win32_host.h"

namespace qv::platform {
namespace {

bool processGone(long pid) {
  if (pid == static_cast<long>(::GetCurrentProcessId())) return true;
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) {
    // No such process; access denied is one of another user's, running.
    return ::GetLastError() == ERROR_INVALID_PARAMETER;
  }
  // One that has ended but whose record someone still holds open.
  const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

// A name from the directory in the ANSI code page the temporary names are
// made in; empty when it has a character that code page lacks.
std::string ansiName(const wchar_t* name) {
  BOOL lossy = FALSE;
  const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, -1, nullptr, 0, nullptr, &lossy);
  if (size <= 1 || lossy) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, -1, text.data(), size, nullptr, &lossy);
  text.resize(static_cast<std::size_t>(size - 1));
  return lossy ? std::string() : text;
}

}  // namespace

std::string TemporaryName::forThisProcess(unsigned count) const {
  std::string name = prefix + std::to_string(::GetCurrentProcessId()) + suffix;
  if (counted) name += std::to_string(count);
  return name;
}

void removeLeftovers(int dirFd, const TemporaryName& kind) {
  HANDLE const dirHandle = win32::handleOf(dirFd);
  if (dirHandle == INVALID_HANDLE_VALUE) return;
  std::wstring dir(MAX_PATH, L'\0');
  DWORD got = ::GetFinalPathNameByHandleW(dirHandle, dir.data(), static_cast<DWORD>(dir.size()), 0);
  if (got >= dir.size()) {
    dir.resize(got + 1);
    got = ::GetFinalPathNameByHandleW(dirHandle, dir.data(), static_cast<DWORD>(dir.size()), 0);
  }
  if (got == 0 || got >= dir.size()) return;
  dir.resize(got);
  if (dir.back() != L'\\') dir += L'\\';

  std::vector<std::wstring> gone;
  WIN32_FIND_DATAW found{};
  HANDLE list = ::FindFirstFileW((dir + L"*").c_str(), &found);
  if (list == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const long pid = kind.processIn(ansiName(found.cFileName));
    if (pid != 0 && processGone(pid)) gone.emplace_back(dir + found.cFileName);
  } while (::FindNextFileW(list, &found));
  ::FindClose(list);
  for (const std::wstring& path : gone) ::DeleteFileW(path.c_str());
}

}  // namespace qv::platform
