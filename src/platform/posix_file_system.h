// The DOS file system on a POSIX host. See file_system.h for the contract.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"
#include "platform/file_system.h"

namespace qv::platform {

class PosixFileSystem final : public FileSystem {
 public:
  // hostCwd is the host's absolute working directory, hostPath the host's
  // PATH value. The current drive is the mapped drive whose root is the
  // longest whole-component prefix of hostCwd, both taken with every
  // symbolic link resolved; ok() is false when none is. lockWait bounds
  // every wait for a lock (see FileSystem::lockWait).
  PosixFileSystem(DriveMap drives, std::string hostCwd, std::string hostPath,
                  std::chrono::milliseconds lockWait = kLockWait);

  bool ok() const { return currentDrive_ != 0; }

  std::chrono::milliseconds lockWait() const override { return lockWait_; }

  bool fileExists(std::string_view path) const override;
  int findFirst(std::string_view pattern) const override;
  std::string currentDirectory() const override;
  std::string hostPathOf(std::string_view path) const override;
  std::string expandPath(std::string_view path) const override;
  std::string searchPath() const override;
  HostFile openRead(std::string_view path) const override;
  HostFile openReadAny(std::string_view path) const override;
  HostFile openAppend(std::string_view path) const override;
  HostFile create(std::string_view path) const override;
  std::optional<HostFile> lockDirectoryOf(std::string_view path) const override;
  std::int64_t dropFront(std::string_view path, const HostFile& old, std::uint64_t from) const override;
  FilePlace placeOf(std::string_view path) const override;
  std::vector<FileId> filesRead() const override { return readFiles_; }

  // The host path a DOS path resolves to (components matched ignoring case);
  // empty when its drive is not mapped.
  std::string hostPath(std::string_view path) const;

 private:
  // openAppend and create: flags are added to the open, every refusal is made.
  HostFile openForWriting(std::string_view path, int flags) const;

  DriveMap drives_;
  std::string hostCwd_;
  std::string hostPathVar_;
  std::chrono::milliseconds lockWait_;
  char currentDrive_ = 0;                  // 'A'..'Z', 0 when the cwd is on no drive
  std::string currentDirParts_;            // components below the drive root, '\'-joined
  mutable std::vector<FileId> readFiles_;  // every file opened for reading, never written
};

}  // namespace qv::platform
