// The DOS file system on a POSIX host. See file_system.h for the contract.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/drive_map.h"
#include "platform/file_system.h"

namespace qv::platform {

class PosixFileSystem final : public FileSystem {
 public:
  // hostCwd is the host's absolute working directory, hostPath the host's
  // PATH value. The current drive is the mapped drive whose root is the
  // longest whole-component prefix of hostCwd; ok() is false when none is.
  PosixFileSystem(DriveMap drives, std::string hostCwd, std::string hostPath);

  bool ok() const { return currentDrive_ != 0; }

  bool fileExists(std::string_view path) const override;
  int findFirst(std::string_view pattern) const override;
  std::string currentDirectory() const override;
  std::string expandPath(std::string_view path) const override;
  std::string searchPath() const override;
  HostFile openRead(std::string_view path) const override;
  HostFile openAppend(std::string_view path) const override;
  HostFile create(std::string_view path) const override;
  bool erase(std::string_view path) const override;

  // The host path a DOS path resolves to (components matched ignoring case);
  // empty when its drive is not mapped.
  std::string hostPath(std::string_view path) const;

 private:
  DriveMap drives_;
  std::string hostCwd_;
  std::string hostPathVar_;
  char currentDrive_ = 0;        // 'A'..'Z', 0 when the cwd is on no drive
  std::string currentDirParts_;  // components below the drive root, '\'-joined
};

// The file system of this process: QUORVEX_DRIVES, the working directory and
// PATH. On failure returns null and sets error to a one-line message.
std::unique_ptr<FileSystem> openHostFileSystem(std::string& error);

}  // namespace qv::platform
