// The DOS file system as the program sees it: the door to the board's own
// files. Every such path given or shown is a DOS path (drive letter, '\'),
// and the implementation maps it onto the host's directories, so the DOS
// rules live in one place. The other doors to the host, each in platform/
// too: host_output (the files made for the host, --json/--csv/--html, named
// by host paths), spool_dir and user_state (the post's directories),
// file_place (where a host path leads), clock, signals and processors. One
// door lies outside platform/: the traffic history's database, which the
// database engine opens by its host path (history/sqlite_db).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_place.h"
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

  // How long a run waits for a lock another run holds (the report's, the
  // log's directory's, a spool directory's) or for a writer to let go of
  // the log before the purge.
  virtual std::chrono::milliseconds lockWait() const { return kLockWait; }

  // True when path names an existing file: not a directory (links followed).
  virtual bool fileExists(std::string_view path) const = 0;
  // Lists the first entry matching pattern ("DIR\*.*"), every attribute
  // accepted, and gives the DOS result number.
  virtual int findFirst(std::string_view pattern) const = 0;
  // The host path a DOS path leads to, every symbolic link resolved (as
  // far as it exists); empty when its drive is not mapped. It names one
  // file whatever drive letter or link leads to it.
  virtual std::string hostPathOf(std::string_view path) const = 0;
  // "X:\DIR\SUB", or "X:\" at a root.
  virtual std::string currentDirectory() const = 0;
  // Drive, colon, '\' and the components from the root, upper-cased.
  virtual std::string expandPath(std::string_view path) const = 0;
  // The PATH list in DOS form: directories separated by ';'.
  virtual std::string searchPath() const = 0;

  // Opens an existing plain file for reading (the board's data, the skip
  // and the configuration file): a pipe, a device or a directory is refused
  // at once, never waited on or read without end.
  virtual HostFile openRead(std::string_view path) const = 0;
  // Opens an existing file for reading that may also be a pipe or a device
  // (the mail log).
  virtual HostFile openReadAny(std::string_view path) const = 0;
  // Opens an existing file for writing at its end. Refused: a symbolic link
  // (never followed in the last component), a file marked read-only, a file
  // that is neither a plain file nor a character device, and a file this
  // file system has opened for reading, under whatever name. Every test is
  // made on the opened file itself.
  virtual HostFile openAppend(std::string_view path) const = 0;
  // Creates a missing file, empty, for writing at its end, its directory
  // synced to the disk (a file that appeared meanwhile is appended to, never
  // emptied). Refused as for openAppend.
  virtual HostFile create(std::string_view path) const = 0;
  // Holds the directory path lies in for this process alone until the file
  // given is closed, so that runs purging one log take turns. Waits up to
  // lockWait() for another holder and gives nothing when it stayed; a closed
  // file when the directory cannot be held (no locks there).
  virtual std::optional<HostFile> lockDirectoryOf(std::string_view path) const = 0;
  // Drops the bytes before from of the plain file at path, provided it is
  // still old, the file read and held open since (not replaced, renamed or
  // linked meanwhile), and not read-only; a symbolic link is never followed.
  // When nothing follows those bytes the file is erased; otherwise it is
  // replaced, atomically, by a file of the same permissions and owner
  // holding exactly the bytes from from on. A file another process holds
  // open for writing is never erased or replaced: that is waited out for up
  // to lockWait(), and one that opens it meanwhile gets it back whole. Gives
  // the number of bytes kept, or -1 when the file was left as it was.
  virtual std::int64_t dropFront(std::string_view path, const HostFile& old, std::uint64_t from) const = 0;

  // Where path leads on the host, for comparing it with the host's own
  // paths before anything is written.
  virtual FilePlace placeOf(std::string_view path) const = 0;
  // Every file opened for reading so far (the board's data, the skip and
  // the configuration file, the log), under whatever name.
  virtual std::vector<FileId> filesRead() const = 0;
};

// The file system of this process: the host's drives (on POSIX those
// QUORVEX_DRIVES maps), the working directory and PATH. On failure returns
// null and sets error to a one-line message.
std::unique_ptr<FileSystem> openHostFileSystem(std::string& error);

}  // namespace qv::platform
