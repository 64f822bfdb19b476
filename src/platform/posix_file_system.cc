#include "platform/posix_file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_place.h"
#include "platform/leftovers.h"

namespace qv::platform {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

std::vector<std::string> splitComponents(std::string_view text, bool hostOnly) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    auto sep = [&](char c) { return hostOnly ? c == '/' : isSeparator(c); };
    while (i < text.size() && sep(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !sep(text[i])) ++i;
    if (i > start) parts.emplace_back(text.substr(start, i - start));
  }
  return parts;
}

// The length of root when it is a whole-component prefix of dir, else 0.
std::size_t rootPrefix(const std::string& root, std::string_view dir) {
  if (root.empty()) return 0;
  if (root == "/") return dir.empty() || dir[0] != '/' ? 0 : 1;
  if (dir.substr(0, root.size()) != root) return 0;
  if (dir.size() != root.size() && dir[root.size()] != '/') return 0;
  return root.size();
}

// The mapped drive whose root is the longest prefix of an absolute host
// directory, and the components below that root.
struct DrivePlace {
  char drive = 0;
  std::vector<std::string> parts;
};

DrivePlace placeOnDrive(const DriveMap& drives, std::string_view hostDir) {
  DrivePlace place;
  std::size_t best = 0;
  for (int i = 0; i < 26; ++i) {
    std::size_t len = rootPrefix(drives.roots[static_cast<std::size_t>(i)], hostDir);
    if (len > best) {
      best = len;
      place.drive = static_cast<char>('A' + i);
    }
  }
  if (place.drive != 0) place.parts = splitComponents(hostDir.substr(best), true);
  return place;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

std::string driveRoot(char drive) {
  std::string root;
  root.push_back(drive);
  root.append(":\\");
  return root;
}

// The components of a path below the root after "." and ".." are resolved,
// starting from base for a path that does not start at the root.
std::vector<std::string> resolveParts(std::string_view path, std::vector<std::string> base) {
  for (std::string& part : splitComponents(path, false)) {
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
  std::string full = driveRoot(drive);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) full += '\\';
    full += parts[i];
  }
  return full;
}

std::string joinHost(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}

// The entry of hostDir that stands for a DOS component: the exact name, else
// the first (in byte order) equal to it ignoring ASCII case, else the
// component as written, so a new file gets that name.
std::string matchComponent(const std::string& hostDir, const std::string& component) {
  std::string exact = joinHost(hostDir, component);
  struct stat st {};
  if (::lstat(exact.c_str(), &st) == 0) return component;
  DirHandle dir(::opendir(hostDir.c_str()));
  if (!dir) return component;
  std::string best;
  bool found = false;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (equalIgnoringCase(name, component) && (!found || name < best)) {
      best = std::string(name);
      found = true;
    }
  }
  return found ? best : component;
}

// A DOS file refuses writing when its read-only attribute (here: the
// owner-write bit) is set, whoever runs the program.
bool isReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

FileId idOf(const struct stat& st) { return fileIdOf(st); }

// The directory a host path lies in ("/" for a file at the root).
std::string parentOf(const std::string& host) {
  std::size_t slash = host.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : host.substr(0, slash);
}

void syncDirectoryOf(const std::string& host) {
  int dir = ::open(parentOf(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

// Opens without waiting on a pipe, then lets the file block as usual.
HostFile openNonBlocking(const std::string& host, int flags, struct stat& st) {
  if (host.empty()) return HostFile();
  int fd = ::open(host.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return HostFile();
  HostFile file(fd);
  if (::fstat(fd, &st) != 0) return HostFile();
  int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return HostFile();
  return file;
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

// The owner (where this user may give it) and the permissions of st.
bool keepMode(const HostFile& file, const struct stat& st) {
  if (::fchown(file.descriptor(), st.st_uid, st.st_gid) != 0 && errno != EPERM) return false;
  return ::fchmod(file.descriptor(), st.st_mode & 07777) == 0;
}

// path with every symbolic link resolved, or as it is when it cannot be.
std::string resolvedPath(const std::string& path) {
  if (path.empty()) return path;
  std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  return real ? std::string(real.get()) : path;
}

// The names of the files a purge makes beside the log: the log moved aside
// to be erased, or its rest while it is copied.
const TemporaryName kBesideLog{.prefix = ".quorvex-", .suffix = "-", .counted = true};

// While it is held, no other process has the log open for writing: a DOS
// program in an emulator keeps its handle for the whole mail run, and what
// it wrote after the purge would go into the file the purge erased or
// replaced. A read lease (fcntl F_SETLEASE, F_RDLCK) is granted only while
// no process has the file open for writing, and whoever opens it for
// writing meanwhile is held back until it is let go; such an open shows as
// a lease being broken. Taking it is retried for up to the wait given. It needs
// the file to be this user's (or CAP_LEASE) on a file system with leases;
// where it cannot be had, the log is left whole.
class WriterFence {
 public:
  WriterFence(int fd, std::chrono::milliseconds wait) : fd_(fd) {
    // A lease being broken is told by SIGIO, which would end the run: it is
    // asked for by F_GETLEASE instead.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGIO, &ignore, &saved_);
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!(held_ = ::fcntl(fd_, F_SETLEASE, F_RDLCK) == 0) && errno == EAGAIN &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  WriterFence(const WriterFence&) = delete;
  WriterFence& operator=(const WriterFence&) = delete;
  ~WriterFence() {
    if (held_) ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    ::sigaction(SIGIO, &saved_, nullptr);
  }

  bool held() const { return held_; }
  // True when another process began to open the file for writing.
  bool broken() const { return ::fcntl(fd_, F_GETLEASE) != F_RDLCK; }

 private:
  int fd_;
  bool held_ = false;
  struct sigaction saved_ {};
};

// A name for a new file beside host that no file has yet.
std::string besideName(const std::string& host, int attempt) {
  return parentOf(host) + "/" + kBesideLog.forThisProcess(static_cast<unsigned>(attempt));
}

// What purges killed part way left beside the log at host: a log moved
// aside (its traffic reported) or a partial copy of its rest (the log
// itself still whole).
void removeLeftoversBeside(const std::string& host) {
  const int dir = ::open(parentOf(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  removeLeftovers(dir, kBesideLog);
  ::close(dir);
}

}  // namespace

// A DOS path taken apart: its drive and its components from the root.
struct DosPath {
  char drive = 0;  // the drive letter, upper case
  bool mapped = false;
  std::vector<std::string> parts;
};

static bool hasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

static DosPath resolveDos(const DriveMap& drives, char currentDrive, const std::string& currentDirParts,
                          std::string_view path) {
  DosPath result;
  result.drive = currentDrive;
  if (hasDrive(path)) {
    result.drive = upperAscii(path[0]);
    path.remove_prefix(2);
  }
  result.mapped = result.drive != 0 && !drives.root(result.drive).empty();
  std::vector<std::string> base;
  // Only the current drive has a current directory; any other starts at its root.
  if ((path.empty() || !isSeparator(path[0])) && result.drive == currentDrive) {
    base = splitComponents(currentDirParts, false);
  }
  result.parts = resolveParts(path, std::move(base));
  return result;
}

PosixFileSystem::PosixFileSystem(DriveMap drives, std::string hostCwd, std::string hostPath,
                                 std::chrono::milliseconds lockWait)
    : drives_(std::move(drives)), hostCwd_(std::move(hostCwd)), hostPathVar_(std::move(hostPath)), lockWait_(lockWait) {
  // The working directory comes resolved from the host; a drive root may
  // lie behind a symbolic link (an emulator's directory linked into the
  // home directory), so both are compared resolved.
  DriveMap resolved = drives_;
  for (std::string& root : resolved.roots) root = resolvedPath(root);
  DrivePlace place = placeOnDrive(resolved, resolvedPath(hostCwd_));
  currentDrive_ = place.drive;
  for (const std::string& part : place.parts) {
    if (!currentDirParts_.empty()) currentDirParts_ += '\\';
    currentDirParts_ += part;
  }
}

std::string PosixFileSystem::hostPath(std::string_view path) const {
  DosPath dos = resolveDos(drives_, currentDrive_, currentDirParts_, path);
  if (!dos.mapped) return {};
  std::string host = drives_.root(dos.drive);
  for (const std::string& part : dos.parts) host = joinHost(host, matchComponent(host, part));
  return host;
}

bool PosixFileSystem::fileExists(std::string_view path) const {
  std::string host = hostPath(path);
  struct stat st {};
  return !host.empty() && ::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int PosixFileSystem::findFirst(std::string_view pattern) const {
  std::size_t cut = pattern.find_last_of("\\/:");
  std::string_view dirPart = cut == std::string_view::npos ? std::string_view{} : pattern.substr(0, cut + 1);
  if (dirPart.size() >= 2 && dirPart[1] == ':' && drives_.root(dirPart[0]).empty()) return kListInvalidDrive;
  std::string host = hostPath(dirPart);
  if (host.empty()) return kListInvalidDrive;
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return errno == EACCES ? kListAccessDenied : kListPathNotFound;
  if (!S_ISDIR(st.st_mode)) return kListPathNotFound;
  DirHandle dir(::opendir(host.c_str()));
  if (!dir) return errno == EACCES ? kListAccessDenied : kListPathNotFound;
  // Every listable directory has an entry for itself, as on DOS below the root.
  return kListFound;
}

std::string PosixFileSystem::currentDirectory() const {
  if (currentDrive_ == 0) return {};
  return driveRoot(currentDrive_) + currentDirParts_;
}

std::string PosixFileSystem::expandPath(std::string_view path) const {
  DosPath dos = resolveDos(drives_, currentDrive_, currentDirParts_, path);
  std::string full = joinDos(dos.drive, dos.parts);
  for (char& c : full) c = upperAscii(c);
  return full;
}

std::string PosixFileSystem::searchPath() const {
  if (hostPathVar_.find(';') != std::string::npos) return hostPathVar_;
  std::string list;
  std::string_view rest = hostPathVar_;
  while (true) {
    std::size_t colon = rest.find(':');
    std::string_view entry = rest.substr(0, colon);
    if (!entry.empty()) {
      std::string dos;
      if (entry[0] == '/') {
        DrivePlace place = placeOnDrive(drives_, entry);
        if (place.drive != 0) dos = joinDos(place.drive, place.parts);
      } else {
        dos = std::string(entry);
        std::replace(dos.begin(), dos.end(), '/', '\\');
      }
      if (!dos.empty()) {
        if (!list.empty()) list += ';';
        list += dos;
      }
    }
    if (colon == std::string_view::npos) break;
    rest = rest.substr(colon + 1);
  }
  return list;
}

std::string PosixFileSystem::hostPathOf(std::string_view path) const { return resolvedPath(hostPath(path)); }

HostFile PosixFileSystem::openRead(std::string_view path) const {
  struct stat st {};
  HostFile file = openNonBlocking(hostPath(path), O_RDONLY, st);
  if (!file.isOpen() || !S_ISREG(st.st_mode)) return HostFile();
  readFiles_.push_back(idOf(st));
  return file;
}

HostFile PosixFileSystem::openReadAny(std::string_view path) const {
  std::string host = hostPath(path);
  if (host.empty()) return HostFile();
  // A pipe is waited on here: its writer feeds the log as it is read.
  HostFile file(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (!file.isOpen() || ::fstat(file.descriptor(), &st) != 0 || S_ISDIR(st.st_mode)) return HostFile();
  readFiles_.push_back(idOf(st));
  return file;
}

HostFile PosixFileSystem::openForWriting(std::string_view path, int flags) const {
  struct stat st {};
  HostFile file = openNonBlocking(hostPath(path), O_RDWR | O_APPEND | O_NOFOLLOW | flags, st);
  if (!file.isOpen()) return HostFile();
  bool writable = (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode)) && !isReadOnly(st);
  bool input = std::find(readFiles_.begin(), readFiles_.end(), idOf(st)) != readFiles_.end();
  if (!writable || input) return HostFile();
  return file;
}

HostFile PosixFileSystem::openAppend(std::string_view path) const { return openForWriting(path, 0); }

HostFile PosixFileSystem::create(std::string_view path) const {
  HostFile file = openForWriting(path, O_CREAT | O_EXCL);
  if (file.isOpen()) {
    syncDirectoryOf(hostPath(path));
    return file;
  }
  if (errno != EEXIST) return HostFile();
  return openForWriting(path, 0);
}

std::optional<HostFile> PosixFileSystem::lockDirectoryOf(std::string_view path) const {
  std::string host = hostPath(path);
  if (host.empty()) return HostFile();
  HostFile dir(::open(parentOf(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.isOpen()) return HostFile();
  if (!dir.lockExclusive(lockWait_)) return std::nullopt;
  return dir;
}

std::int64_t PosixFileSystem::dropFront(std::string_view path, const HostFile& old, std::uint64_t from) const {
  const std::string host = hostPath(path);
  const FileId expected = old.id();
  struct stat st {};
  if (host.empty() || ::lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || isReadOnly(st) ||
      idOf(st) != expected) {
    return -1;
  }
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  if (from > size) return -1;  // cut short meanwhile: not the file that was read
  // Nobody writes to the log from here on: the size read below is its end.
  const WriterFence fence(old.descriptor(), lockWait_);
  if (!fence.held()) return -1;
  const std::int64_t end = old.size();
  if (end < 0 || from > static_cast<std::uint64_t>(end)) return -1;
  const bool erase = from == static_cast<std::uint64_t>(end);

  removeLeftoversBeside(host);
  // The log is moved aside (to be erased), or its rest copied to a new file
  // beside it, and the log linked beside it too, to be put back should a
  // writer come; each name is one no file has.
  auto freeName = [&](const std::function<bool(const std::string&)>& take) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = besideName(host, attempt);
      if (take(name)) return name;
      if (errno != EEXIST) break;
    }
    return std::string();
  };
  HostFile rest;
  std::string aside;
  std::string kept;  // the old log, linked beside it while the rest replaces it
  if (erase) {
    aside = freeName([&](const std::string& name) {
      return ::renameat2(AT_FDCWD, host.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0;
    });
  } else {
    aside = freeName([&](const std::string& name) {
      rest = HostFile(::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      return rest.isOpen();
    });
    if (!aside.empty()) {
      kept = freeName([&](const std::string& name) { return ::link(host.c_str(), name.c_str()) == 0; });
      if (kept.empty()) {
        ::unlink(aside.c_str());
        return -1;
      }
    }
  }
  if (aside.empty()) return -1;
  auto isExpected = [&](const std::string& name) {
    struct stat now {};
    return ::lstat(name.c_str(), &now) == 0 && idOf(now) == expected;
  };

  std::int64_t copied = 0;
  if (erase) {
    if (!isExpected(aside)) {
      // Another file took the log's name between the test and the move.
      ::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE);
      return -1;
    }
  } else {
    copied = copyFrom(old, from, rest);
    const bool ready = copied >= 0 && keepMode(rest, st) && rest.sync() && isExpected(kept) && isExpected(host) &&
                       ::rename(aside.c_str(), host.c_str()) == 0;
    if (!ready) {
      ::unlink(aside.c_str());
      ::unlink(kept.c_str());
      return -1;
    }
  }
  if (fence.broken()) {
    // A writer opened the log while it was erased or replaced: it gets the
    // old file, which is put back whole under the log's name (a file the
    // mailer made there meanwhile is left alone, and the old one beside it).
    if (erase) {
      ::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE);
    } else {
      ::rename(kept.c_str(), host.c_str());
    }
    syncDirectoryOf(host);
    return -1;
  }
  ::unlink(erase ? aside.c_str() : kept.c_str());
  syncDirectoryOf(host);
  return copied;
}

FilePlace PosixFileSystem::placeOf(std::string_view path) const {
  const std::string host = hostPath(path);
  return host.empty() ? FilePlace() : platform::placeOf(host);
}

std::unique_ptr<FileSystem> openHostFileSystem(std::string& error) {
  DriveMap drives = DriveMap::standard();
  if (const char* mapping = ::getenv("QUORVEX_DRIVES")) {
    std::string bad;
    if (!applyDriveMapping(mapping, drives, bad)) {
      error = "Invalid drive mapping in QUORVEX_DRIVES: " + bad;
      return nullptr;
    }
  }
  std::unique_ptr<char, decltype(&::free)> cwd(::getcwd(nullptr, 0), &::free);
  if (!cwd) {
    error = "The current directory can't be found.";
    return nullptr;
  }
  std::string hostCwd = cwd.get();
  const char* pathVar = ::getenv("PATH");
  auto fs = std::make_unique<PosixFileSystem>(drives, hostCwd, pathVar ? pathVar : "");
  if (!fs->ok()) {
    error = "The current directory " + hostCwd + " lies on no mapped DOS drive.";
    return nullptr;
  }
  return fs;
}

}  // namespace qv::platform
