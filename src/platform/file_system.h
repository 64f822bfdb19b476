// The DOS file system as the program sees it. This is the only door to the
// host: every path given or shown is a DOS path (drive letter, '\'), and the
// implementation maps it onto the host's directories. Stages never call the
// host directly, so the DOS rules live in one place.
#pragma once

#include <string>
#include <string_view>

#include "platform/host_file.h"

namespace qv::platform {

// Result numbers of a DOS directory listing (find first).
enum ListResult : int {
  kListFound = 0,
  kListFileNotFound = 2,
  kListPathNotFound = 3,
  kListAccessDenied = 5,
  kListInvalidDrive = 15,
  kListNoMoreFiles = 18,
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when path names an existing file: not a directory (links followed).
  virtual bool fileExists(std::string_view path) const = 0;
  // Lists the first entry matching pattern ("DIR\*.*"), every attribute
  // accepted, and gives the DOS result number.
  virtual int findFirst(std::string_view pattern) const = 0;
  // "X:\DIR\SUB", or "X:\" at a root.
  virtual std::string currentDirectory() const = 0;
  // Drive, colon, '\' and the components from the root, upper-cased.
  virtual std::string expandPath(std::string_view path) const = 0;
  // The PATH list in DOS form: directories separated by ';'.
  virtual std::string searchPath() const = 0;

  // Opens an existing file for reading.
  virtual HostFile openRead(std::string_view path) const = 0;
  // Opens an existing file for writing at its end; a read-only file is refused.
  virtual HostFile openAppend(std::string_view path) const = 0;
  // Creates a missing file, empty, for writing at its end (a file that
  // appeared meanwhile is appended to, never emptied).
  virtual HostFile create(std::string_view path) const = 0;
  // Erases a file; a read-only file is refused. False on failure.
  virtual bool erase(std::string_view path) const = 0;
};

}  // namespace qv::platform
