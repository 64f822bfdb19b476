// The DOS file system on a Windows host, where drive letters, '\' and names
// that ignore case are the host's own. See file_system.h for the contract.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace qv::platform {

class Win32FileSystem final : public FileSystem {
 public:
  // Per letter A..Z the host directory the drive stands for ("C:\" for the
  // host's own C:, a directory for a test's drive), empty when there is
  // none; hostCwd is the absolute working directory, hostPath the PATH
  // value. The current drive is the one whose directory is the longest
  // prefix of hostCwd; ok() is false when none is (a share's path).
  Win32FileSystem(std::array<std::string, 26> roots, const std::string& hostCwd, std::string hostPath);

  // Every drive letter as the host's own drive.
  static std::array<std::string, 26> nativeDrives();

  bool ok() const { return currentDrive_ != 0; }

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

  // The host path a DOS path stands for ("C:\BBS\STATUS.DAT"); empty when
  // its drive has no directory.
  std::string hostPath(std::string_view path) const;

 private:
  // openAppend and create: disposition is CreateFileW's; every refusal is made.
  HostFile open(std::string_view path, unsigned long disposition) const;

  std::array<std::string, 26> roots_;
  std::string hostPathVar_;
  char currentDrive_ = 0;                  // 'A'..'Z', 0 when the cwd is on no drive
  std::string currentDirParts_;            // components below the drive root, '\'-joined
  mutable std::vector<FileId> readFiles_;  // every file opened for reading, never written
};

}  // namespace qv::platform
