#include "platform/posix_file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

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
bool isReadOnly(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

HostFile openHost(const std::string& host, int flags) {
  if (host.empty()) return HostFile();
  int fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return HostFile();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return HostFile();
  }
  return HostFile(fd);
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

PosixFileSystem::PosixFileSystem(DriveMap drives, std::string hostCwd, std::string hostPath)
    : drives_(std::move(drives)), hostCwd_(std::move(hostCwd)), hostPathVar_(std::move(hostPath)) {
  DrivePlace place = placeOnDrive(drives_, hostCwd_);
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

HostFile PosixFileSystem::openRead(std::string_view path) const { return openHost(hostPath(path), O_RDONLY); }

HostFile PosixFileSystem::openAppend(std::string_view path) const {
  std::string host = hostPath(path);
  if (host.empty() || isReadOnly(host)) return HostFile();
  return openHost(host, O_RDWR | O_APPEND);
}

HostFile PosixFileSystem::create(std::string_view path) const {
  std::string host = hostPath(path);
  if (host.empty() || isReadOnly(host)) return HostFile();
  return openHost(host, O_RDWR | O_APPEND | O_CREAT);
}

bool PosixFileSystem::erase(std::string_view path) const {
  std::string host = hostPath(path);
  if (host.empty() || isReadOnly(host)) return false;
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(host.c_str()) == 0;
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
  std::string hostCwd = cwd ? cwd.get() : "";
  const char* pathVar = ::getenv("PATH");
  auto fs = std::make_unique<PosixFileSystem>(drives, hostCwd, pathVar ? pathVar : "");
  if (!fs->ok()) {
    error = "The current directory " + hostCwd + " lies on no mapped DOS drive.";
    return nullptr;
  }
  return fs;
}

}  // namespace qv::platform
