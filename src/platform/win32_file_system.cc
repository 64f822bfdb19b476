#include "platform/win32_file_system.h"

#include <fcntl.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "platform/leftovers.h"
#include "platform/win32_host.h"

namespace qv::platform {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool hasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::vector<std::string> splitComponents(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !isSeparator(text[i])) ++i;
    if (i > start) parts.emplace_back(text.substr(start, i - start));
  }
  return parts;
}

// The components of a path below the root after "." and ".." are resolved,
// starting from base for a path that does not start at the root.
std::vector<std::string> resolveParts(std::string_view path, std::vector<std::string> base) {
  for (std::string& part : splitComponents(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!base.empty()) base.pop_back();
      continue;
    }
    base.push_back(std::move(part));
  }
  return base;
}

std::string joinDos(char drive, const std::vector<std::string>& parts) {
  std::string full{drive, ':', '\\'};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) full += '\\';
    full += parts[i];
  }
  return full;
}

std::string upper(std::string text) {
  for (char& c : text) c = upperAscii(c);
  return text;
}

// The length of root when it is a whole-component prefix of dir (ignoring
// case and the kind of separator), else 0.
std::size_t rootPrefix(const std::string& root, std::string_view dir) {
  std::string_view r = root;
  while (!r.empty() && isSeparator(r.back())) r.remove_suffix(1);
  if (r.empty() || dir.size() < r.size()) return 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const char a = upperAscii(r[i]), b = upperAscii(dir[i]);
    if (a != b && !(isSeparator(a) && isSeparator(b))) return 0;
  }
  if (dir.size() != r.size() && !isSeparator(dir[r.size()])) return 0;
  return r.size();
}

struct DrivePlace {
  char drive = 0;
  std::vector<std::string> parts;
};

DrivePlace placeOnDrive(const std::array<std::string, 26>& roots, std::string_view hostDir) {
  DrivePlace place;
  std::size_t best = 0;
  for (int i = 0; i < 26; ++i) {
    std::size_t len = rootPrefix(roots[static_cast<std::size_t>(i)], hostDir);
    if (len > best) {
      best = len;
      place.drive = static_cast<char>('A' + i);
    }
  }
  if (place.drive != 0) place.parts = splitComponents(hostDir.substr(best));
  return place;
}

std::wstring wide(const std::string& host) {
  return host.empty() ? std::wstring() : win32::longPath(win32::wideFromCp437(host));
}

// The directory a host path lies in.
std::string parentOf(const std::string& host) {
  const std::size_t slash = host.find_last_of("\\/");
  return slash == std::string::npos ? host : host.substr(0, slash);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What the name itself is, a reparse point (a symbolic link, a junction)
// not followed; nothing when there is no such file.
std::optional<BY_HANDLE_FILE_INFORMATION> entryAt(const std::wstring& path) {
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = ::GetFileInformationByHandle(handle, &info);
  ::CloseHandle(handle);
  if (!ok) return std::nullopt;
  return info;
}

FileId idOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileId::ofHost(info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                                                       static_cast<std::uint64_t>(info.nFileIndexLow));
}

bool isSame(HANDLE handle, const FileId& expected) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileInformationByHandle(handle, &info) && idOf(info) == expected;
}

std::uint64_t sizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

bool plainAndWritable(const BY_HANDLE_FILE_INFORMATION& info) {
  const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
  return (info.dwFileAttributes & refused) == 0;
}

// Every byte of from at and after offset, appended to to; the count copied,
// or -1 on failure.
std::int64_t copyFrom(const HostFile& from, std::uint64_t offset, HostFile& to) {
  std::vector<char> buffer(std::size_t{1} << 16);
  std::int64_t copied = 0;
  while (true) {
    long got = from.readAt(offset, buffer.data(), buffer.size());
    if (got < 0) return -1;
    if (got == 0) return copied;
    if (!to.write(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return -1;
    offset += static_cast<std::uint64_t>(got);
    copied += got;
  }
}

// The names of the files a purge makes beside the log: the log moved aside
// to be erased, or its rest while it is copied.
const TemporaryName kBesideLog{.prefix = ".quorvex-", .suffix = "-", .counted = true};

// A name for a new file beside host that no file has yet.
std::wstring besideName(const std::string& host, int attempt) {
  return wide(parentOf(host) + "\\" + kBesideLog.forThisProcess(static_cast<unsigned>(attempt)));
}

// What purges killed part way left beside the log at host: a log moved
// aside (its traffic reported) or a partial copy of its rest (the log
// itself still whole).
void removeLeftoversBeside(const std::string& host) {
  HANDLE dir = ::CreateFileW(wide(parentOf(host)).c_str(), FILE_LIST_DIRECTORY, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (dir == INVALID_HANDLE_VALUE) return;
  const HostFile listing(win32::descriptorFor(dir, _O_RDONLY));
  if (listing.isOpen()) removeLeftovers(listing.descriptor(), kBesideLog);
}

// The new file at aside takes the place of the log at host, while the run
// (and maybe the log's writer) still has the log open. ReplaceFileW keeps
// the log's attributes and security; a rename with POSIX semantics (Windows
// 10) replaces an open file at once too. Where the host does neither (wine),
// the log is moved aside and the new file given its name: for that moment
// the name is free, and when a writer makes a new log then, the old one is
// put back and the purge given up.
bool putInPlace(const std::wstring& aside, const std::wstring& host) {
  if (::ReplaceFileW(host.c_str(), aside.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    return true;
  }
  const std::size_t nameBytes = host.size() * sizeof(wchar_t);
  std::vector<unsigned char> info(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(info.data());
  const DWORD flags = 0x1 | 0x2;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS
  std::memcpy(info.data(), &flags, sizeof flags);  // the Flags word that overlays ReplaceIfExists
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(rename->FileName, host.data(), nameBytes);
  HANDLE moved = ::CreateFileW(aside.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (moved != INVALID_HANDLE_VALUE) {
    constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    const bool renamed =
        ::SetFileInformationByHandle(moved, kFileRenameInfoEx, info.data(), static_cast<DWORD>(info.size()));
    ::CloseHandle(moved);
    if (renamed) return true;
  }
  // The log's own name (its case as the host keeps it) and attributes go
  // to the new file.
  WIN32_FIND_DATAW found{};
  HANDLE list = ::FindFirstFileW(host.c_str(), &found);
  if (list == INVALID_HANDLE_VALUE) return false;
  ::FindClose(list);
  const std::wstring named = host.substr(0, host.find_last_of(L'\\') + 1) + found.cFileName;
  const std::wstring old = aside + L"-old";
  if (!::MoveFileExW(named.c_str(), old.c_str(), MOVEFILE_WRITE_THROUGH)) return false;
  if (!::MoveFileExW(aside.c_str(), named.c_str(), MOVEFILE_WRITE_THROUGH)) {
    ::MoveFileExW(old.c_str(), named.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
  }
  ::SetFileAttributesW(named.c_str(), found.dwFileAttributes);
  ::DeleteFileW(old.c_str());  // gone once the last handle on it is closed
  return true;
}

// The purge's writer fence: the log opened sharing reading alone, which
// Windows refuses while another process has it open for writing and which,
// once had, keeps any from opening it so. A writer is waited out for up to
// wait; nothing when one still has it open then.
std::unique_ptr<void, decltype(&::CloseHandle)> fenceWriters(const std::wstring& path, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return {handle, &::CloseHandle};
    if (::GetLastError() != ERROR_SHARING_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
      return {nullptr, &::CloseHandle};
    }
    ::Sleep(20);
  }
}

HostFile openHandle(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags, int crtFlags) {
  if (path.empty()) return HostFile();
  HANDLE handle = ::CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
  return HostFile(win32::descriptorFor(handle, crtFlags));
}

}  // namespace

Win32FileSystem::Win32FileSystem(std::array<std::string, 26> roots, const std::string& hostCwd, std::string hostPath)
    : roots_(std::move(roots)), hostPathVar_(std::move(hostPath)) {
  DrivePlace place = placeOnDrive(roots_, hostCwd);
  currentDrive_ = place.drive;
  for (const std::string& part : place.parts) {
    if (!currentDirParts_.empty()) currentDirParts_ += '\\';
    currentDirParts_ += part;
  }
}

std::array<std::string, 26> Win32FileSystem::nativeDrives() {
  std::array<std::string, 26> roots;
  for (std::size_t i = 0; i < roots.size(); ++i) roots[i] = std::string{static_cast<char>('A' + i), ':', '\\'};
  return roots;
}

std::string Win32FileSystem::hostPath(std::string_view path) const {
  char drive = currentDrive_;
  if (hasDrive(path)) {
    drive = upperAscii(path[0]);
    path.remove_prefix(2);
  }
  if (drive == 0 || roots_[static_cast<std::size_t>(drive - 'A')].empty()) return {};
  std::vector<std::string> base;
  // Only the current drive has a current directory; any other starts at its root.
  if ((path.empty() || !isSeparator(path[0])) && drive == currentDrive_) base = splitComponents(currentDirParts_);
  std::string host = roots_[static_cast<std::size_t>(drive - 'A')];
  while (!host.empty() && isSeparator(host.back())) host.pop_back();
  for (const std::string& part : resolveParts(path, std::move(base))) host += "\\" + part;
  if (host.size() == 2) host += '\\';  // "C:" alone is the drive's current directory, not its root
  return host;
}

bool Win32FileSystem::fileExists(std::string_view path) const {
  const std::wstring host = wide(hostPath(path));
  const DWORD attributes = host.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(host.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int Win32FileSystem::findFirst(std::string_view pattern) const {
  std::size_t cut = pattern.find_last_of("\\/:");
  std::string_view dirPart = cut == std::string_view::npos ? std::string_view{} : pattern.substr(0, cut + 1);
  const std::string host = hostPath(dirPart);
  if (host.empty()) return kListInvalidDrive;
  if (host.size() <= 3 && ::GetDriveTypeA((host.substr(0, 2) + "\\").c_str()) == DRIVE_NO_ROOT_DIR) {
    return kListInvalidDrive;
  }
  const std::wstring dir = wide(host);
  const DWORD attributes = ::GetFileAttributesW(dir.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return ::GetLastError() == ERROR_ACCESS_DENIED ? kListAccessDenied : kListPathNotFound;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return kListPathNotFound;
  WIN32_FIND_DATAW found{};
  HANDLE list = ::FindFirstFileW((dir + (dir.back() == L'\\' ? L"*" : L"\\*")).c_str(), &found);
  if (list == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED) return kListAccessDenied;
    // A drive's root lists no "." entry, yet is there.
    return error == ERROR_FILE_NOT_FOUND ? kListFound : kListPathNotFound;
  }
  ::FindClose(list);
  return kListFound;
}

std::string Win32FileSystem::currentDirectory() const {
  if (currentDrive_ == 0) return {};
  return std::string{currentDrive_, ':', '\\'} + currentDirParts_;
}

std::string Win32FileSystem::expandPath(std::string_view path) const {
  char drive = currentDrive_;
  std::string_view rest = path;
  if (hasDrive(rest)) {
    drive = upperAscii(rest[0]);
    rest.remove_prefix(2);
  }
  std::vector<std::string> base;
  if ((rest.empty() || !isSeparator(rest[0])) && drive == currentDrive_) base = splitComponents(currentDirParts_);
  return upper(joinDos(drive, resolveParts(rest, std::move(base))));
}

std::string Win32FileSystem::searchPath() const {
  // Each directory of the host's PATH as the drive it lies on shows it;
  // one on no drive is left out, a relative one keeps its place.
  std::string list;
  std::string_view rest = hostPathVar_;
  while (true) {
    const std::size_t semi = rest.find(';');
    const std::string_view entry = rest.substr(0, semi);
    std::string dos;
    if (hasDrive(entry) || (!entry.empty() && isSeparator(entry[0]))) {
      DrivePlace place = placeOnDrive(roots_, entry);
      if (place.drive != 0) dos = joinDos(place.drive, place.parts);
    } else {
      dos = std::string(entry);
      std::replace(dos.begin(), dos.end(), '/', '\\');
    }
    if (!dos.empty()) list += (list.empty() ? "" : ";") + dos;
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
  return list;
}

HostFile Win32FileSystem::openRead(std::string_view path) const {
  HostFile file = openHandle(wide(hostPath(path)), GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, _O_RDONLY);
  if (!file.isOpen() || !file.isPlainFile()) return HostFile();
  readFiles_.push_back(file.id());
  return file;
}

HostFile Win32FileSystem::openReadAny(std::string_view path) const {
  HostFile file = openHandle(wide(hostPath(path)), GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, _O_RDONLY);
  if (!file.isOpen()) return HostFile();
  readFiles_.push_back(file.id());
  return file;
}

HostFile Win32FileSystem::open(std::string_view path, unsigned long disposition) const {
  // The last name is taken as it is: a symbolic link or a junction there is
  // opened itself, and refused, never followed.
  HostFile file = openHandle(wide(hostPath(path)), GENERIC_READ | GENERIC_WRITE, disposition,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, _O_RDWR | _O_APPEND);
  if (!file.isOpen()) return HostFile();
  HANDLE handle = win32::handleOf(file.descriptor());
  const DWORD type = ::GetFileType(handle);
  bool writable = type == FILE_TYPE_CHAR;
  if (type == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info{};
    writable = ::GetFileInformationByHandle(handle, &info) && plainAndWritable(info);
  }
  const bool input = std::find(readFiles_.begin(), readFiles_.end(), file.id()) != readFiles_.end();
  if (!writable || input) return HostFile();
  return file;
}

HostFile Win32FileSystem::openAppend(std::string_view path) const { return open(path, OPEN_EXISTING); }

HostFile Win32FileSystem::create(std::string_view path) const {
  HostFile file = open(path, CREATE_NEW);
  if (file.isOpen() || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  return open(path, OPEN_EXISTING);
}

std::string Win32FileSystem::hostPathOf(std::string_view path) const {
  std::string host = hostPath(path);
  if (host.empty()) return host;
  // The final path of what exists: links and junctions resolved, and the
  // names spelt as the host keeps them, so one file has one path.
  HANDLE handle = ::CreateFileW(wide(host).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return host;
  std::wstring final(MAX_PATH, L'\0');
  DWORD got = ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
  if (got >= final.size()) {
    final.resize(got + 1);
    got = ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
  }
  ::CloseHandle(handle);
  if (got == 0 || got >= final.size()) return host;
  final.resize(got);
  if (final.starts_with(L"\\\\?\\UNC\\")) {
    final = L"\\\\" + final.substr(8);
  } else if (final.starts_with(L"\\\\?\\")) {
    final.erase(0, 4);
  }
  const std::string resolved = win32::cp437FromWide(final);
  return resolved.empty() ? host : resolved;
}

FilePlace Win32FileSystem::placeOf(std::string_view path) const {
  const std::string host = hostPath(path);
  if (host.empty()) return {};
  const std::size_t slash = host.find_last_of("\\/");
  return win32::placeAt(win32::wideFromCp437(host), slash == std::string::npos ? host : host.substr(slash + 1));
}

std::optional<HostFile> Win32FileSystem::lockDirectoryOf(std::string_view path) const {
  const std::string host = hostPath(path);
  if (host.empty()) return HostFile();
  return win32::holdDirectory(wide(parentOf(host)), lockWait());
}

std::int64_t Win32FileSystem::dropFront(std::string_view path, const HostFile& old, std::uint64_t from) const {
  const std::string host = hostPath(path);
  const std::wstring hostWide = wide(host);
  const FileId expected = old.id();
  const std::optional<BY_HANDLE_FILE_INFORMATION> entry = hostWide.empty() ? std::nullopt : entryAt(hostWide);
  if (!entry || !plainAndWritable(*entry) || idOf(*entry) != expected) return -1;
  const std::uint64_t size = sizeOf(*entry);
  if (from > size) return -1;  // cut short meanwhile: not the file that was read
  const bool erase = from == size;
  // No process may write the log while it is erased or replaced: its lines
  // would go to a file about to vanish. The fence is held to the end.
  const auto fence = fenceWriters(hostWide, lockWait());
  if (!fence || !isSame(fence.get(), expected)) return -1;
  auto isExpected = [&](const std::wstring& name) {
    const std::optional<BY_HANDLE_FILE_INFORMATION> now = entryAt(name);
    return now && idOf(*now) == expected;
  };

  removeLeftoversBeside(host);
  // The log is moved aside (to be erased), or its rest copied to a new file
  // beside it; either name is one no file has.
  HostFile rest;
  std::wstring aside;
  for (int attempt = 0; attempt < 100 && aside.empty(); ++attempt) {
    std::wstring name = besideName(host, attempt);
    if (erase) {
      if (::MoveFileExW(hostWide.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) aside = name;
    } else {
      rest = openHandle(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, _O_RDWR | _O_APPEND);
      if (rest.isOpen()) aside = name;
    }
    const DWORD error = ::GetLastError();
    if (aside.empty() && error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return -1;
  }
  if (aside.empty()) return -1;

  std::uint64_t done = from;  // the old file's bytes handled so far
  if (erase) {
    if (!isExpected(aside)) {
      // Another file took the log's name between the test and the move.
      ::MoveFileExW(aside.c_str(), hostWide.c_str(), 0);
      return -1;
    }
  } else {
    std::int64_t copied = copyFrom(old, done, rest);
    bool ready = copied >= 0 && rest.sync() && isExpected(hostWide) && putInPlace(aside, hostWide);
    if (!ready) {
      rest.close();
      ::DeleteFileW(aside.c_str());
      return -1;
    }
    done += static_cast<std::uint64_t>(copied);
  }
  // A writer that kept the old file open may have added to it meanwhile:
  // those lines go to the file now at the log's name.
  if (old.isPlainFile() && old.size() > static_cast<std::int64_t>(done)) {
    if (!rest.isOpen()) {
      rest = openHandle(hostWide, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, _O_RDWR | _O_APPEND);
    }
    std::int64_t late = copyFrom(old, done, rest);
    if (late > 0) done += static_cast<std::uint64_t>(late);
    rest.sync();
  }
  if (erase) ::DeleteFileW(aside.c_str());
  return static_cast<std::int64_t>(done - from);
}

std::unique_ptr<FileSystem> openHostFileSystem(std::string& error) {
  // Windows has the drive letters itself; a map from another host's
  // setup would only mislead.
  if (::getenv("QUORVEX_DRIVES") != nullptr) {
    error = "QUORVEX_DRIVES is not used on Windows: the drive letters are the host's own.";
    return nullptr;
  }
  // The working directory in the board's code page, as every DOS path is.
  std::wstring cwd(::GetCurrentDirectoryW(0, nullptr), L'\0');
  const DWORD got = cwd.empty() ? 0 : ::GetCurrentDirectoryW(static_cast<DWORD>(cwd.size()), cwd.data());
  std::string hostCwd = got == 0 || got >= cwd.size() ? std::string() : win32::cp437FromWide(cwd.substr(0, got));
  if (hostCwd.empty()) {
    error = "The current directory can't be found.";
    return nullptr;
  }
  std::string pathVar;
  if (const char* value = ::getenv("PATH")) pathVar = value;
  auto fs = std::make_unique<Win32FileSystem>(Win32FileSystem::nativeDrives(), hostCwd, pathVar);
  if (!fs->ok()) {
    error = "The current directory " + hostCwd + " lies on no mapped DOS drive.";
    return nullptr;
  }
  return fs;
}

}  // namespace qv::platform
