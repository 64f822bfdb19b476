// Where a host path leads on Windows: a reparse point (a symbolic link or a
// junction) is the link, a console or NUL the character device, and a
// file's identity its volume serial number and file index.
#include <windows.h>

#include "platform/file_place.h"
#include "platform/win32_host.h"

namespace qv::platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openFor(const std::wstring& path, DWORD access, DWORD flags) {
  return ::CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags,
                       nullptr);
}

PlaceKind kindOf(HANDLE handle, bool followed) {
  if (::GetFileType(handle) == FILE_TYPE_CHAR) return PlaceKind::CharDevice;
  if (::GetFileType(handle) != FILE_TYPE_DISK) return PlaceKind::Other;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return PlaceKind::Other;
  if (!followed && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PlaceKind::Link;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PlaceKind::Directory;
  return PlaceKind::Regular;
}

// Whether this process may open path for access: the file's rights, its
// read-only attribute and other processes' sharing all have their say.
bool mayOpen(const std::wstring& path, DWORD access) {
  HANDLE handle = openFor(path, access, 0);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(handle);
  return true;
}

// The path as the API takes it: a bare device name (NUL, CON) as it is,
// which the long form would turn into a file's name.
std::wstring apiPath(const std::wstring& path) {
  if (path.find_first_of(L"\\/:") == std::wstring::npos) {
    HANDLE handle = openFor(path, FILE_READ_ATTRIBUTES, 0);
    if (handle != INVALID_HANDLE_VALUE) {
      const bool device = ::GetFileType(handle) == FILE_TYPE_CHAR;
      ::CloseHandle(handle);
      if (device) return path;
    }
  }
  return win32::longPath(path);
}

}  // namespace

namespace win32 {

FilePlace placeAt(const std::wstring& hostPath, std::string name) {
  FilePlace place;
  if (hostPath.empty()) return place;
  const std::size_t slash = hostPath.find_last_of(L"\\/");
  std::wstring dir = L".";
  if (slash != std::wstring::npos) {
    dir = hostPath.substr(0, slash + 1);
  } else if (hostPath.size() >= 2 && hostPath[1] == L':') {
    dir = hostPath.substr(0, 2) + L".";  // "C:NAME": the drive's current directory
  }
  place.name = std::move(name);

  HANDLE dirHandle = openFor(longPath(dir), FILE_READ_ATTRIBUTES, 0);
  if (dirHandle != INVALID_HANDLE_VALUE) {
    if (kindOf(dirHandle, true) == PlaceKind::Directory) {
      place.dir = identityOf(dirHandle);
      place.dirWritable = mayOpen(longPath(dir), FILE_ADD_FILE | FILE_DELETE_CHILD);
    }
    ::CloseHandle(dirHandle);
  }
  const std::wstring path = apiPath(hostPath);
  HANDLE entry = openFor(path, FILE_READ_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT);
  if (entry == INVALID_HANDLE_VALUE) return place;
  place.kind = kindOf(entry, false);
  ::CloseHandle(entry);
  HANDLE target = openFor(path, FILE_READ_ATTRIBUTES, 0);
  if (target == INVALID_HANDLE_VALUE) return place;
  place.leadsTo = kindOf(target, true);
  place.file = identityOf(target);
  ::CloseHandle(target);
  // One right either way: FILE_WRITE_DATA is a directory's FILE_ADD_FILE.
  place.writable = mayOpen(path, FILE_WRITE_DATA);
  return place;
}

}  // namespace win32

FilePlace placeOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of("\\/");
  std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  if (slash == std::string::npos && name.size() >= 2 && name[1] == ':') name.erase(0, 2);
  return win32::placeAt(win32::wideFromAnsi(hostPath), std::move(name));
}

bool samePlace(const FilePlace& a, const FilePlace& b) {
  if (a.file.known() || b.file.known()) return a.file == b.file;
  // Names on Windows ignore case.
  return a.dir.known() && a.dir == b.dir &&
         ::CompareStringOrdinal(win32::wideFromAnsi(a.name).c_str(), -1, win32::wideFromAnsi(b.name).c_str(), -1,
                                TRUE) == CSTR_EQUAL;
}

}  // namespace qv::platform
