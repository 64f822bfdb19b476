/*
 * Looks a path up by name without opening it: first its directory, then the name itself, then what
 * a link leads to. Each step fills more of the FilePlace, so an early return leaves the later
 * fields at Missing, unknown or false.
 */
#include "platform/file_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::platform {
namespace {

PlaceKind kindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return PlaceKind::Regular;
  if (S_ISCHR(st.st_mode)) return PlaceKind::CharDevice;
  if (S_ISDIR(st.st_mode)) return PlaceKind::Directory;
  if (S_ISLNK(st.st_mode)) return PlaceKind::Link;
  return PlaceKind::Other;
}

}  // namespace

FilePlace placeOf(const std::string& hostPath) {
  FilePlace place;
  if (hostPath.empty()) return place;
  const std::size_t slash = hostPath.rfind('/');
  std::string dir = ".";
  if (slash != std::string::npos) dir = slash == 0 ? "/" : hostPath.substr(0, slash);
  place.name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);

  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    place.dir = fileIdOf(st);
    // Making or renaming a file needs search permission on the directory besides write, and
    // AT_EACCESS tests the effective user, as open() does.
    place.dirWritable = ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  }
  if (::lstat(hostPath.c_str(), &st) != 0) return place;
  place.kind = kindOf(st);
  // A dangling link ends here, with kind Link and leadsTo Missing.
  if (place.kind == PlaceKind::Link && ::stat(hostPath.c_str(), &st) != 0) return place;
  place.leadsTo = kindOf(st);
  place.file = fileIdOf(st);
  const int access = place.leadsTo == PlaceKind::Directory ? W_OK | X_OK : W_OK;
  place.writable = ::faccessat(AT_FDCWD, hostPath.c_str(), access, AT_EACCESS) == 0;
  return place;
}

bool samePlace(const FilePlace& a, const FilePlace& b) {
  // An unknown id never equals a known one, so an existing file and a missing one differ.
  if (a.file.known() || b.file.known()) return a.file == b.file;
  return a.dir.known() && a.dir == b.dir && a.name == b.name;
}

}  // namespace qv::platform
