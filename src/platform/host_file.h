// A host file opened by the file system. It closes itself when dropped, so a
// stage that ends the run while a file is open never leaks it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/byte_source.h"

struct stat;

namespace qv::platform {

// How long a run waits for a file another run holds before it gives up: a
// run appends its report or purges its log in well under a second, so a
// holder this slow is wedged, and waiting on would hang every later run.
// Every wait for a lock is this one unless the file system was given
// another (FileSystem::lockWait).
inline constexpr std::chrono::seconds kLockWait{10};

// Which file a name stood for: the same host file under any of its names,
// hard links included. Only the platform knows what it is made of (here the
// device and inode numbers; a Windows host would give the volume's serial
// and the file's index); the rest of the program only compares two.
class FileId {
 public:
  FileId() = default;  // no file
  static FileId ofHost(std::uint64_t volume, std::uint64_t index) {
    FileId id;
    id.volume_ = volume;
    id.index_ = index;
    id.known_ = true;
    return id;
  }
  // False for the value that names no file.
  bool known() const { return known_; }
  friend bool operator==(const FileId&, const FileId&) = default;

 private:
  std::uint64_t volume_ = 0;
  std::uint64_t index_ = 0;
  bool known_ = false;
};

// The identity of the file a host's stat() or fstat() described.
FileId fileIdOf(const struct ::stat& status);

class HostFile final : public ByteSource, public PositionedSource {
 public:
  HostFile() = default;
  explicit HostFile(int fd) : fd_(fd) {}
  HostFile(HostFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile() override;

  bool isOpen() const { return fd_ >= 0; }
  // The host's number for the open file, for the file system; -1 when closed.
  int descriptor() const { return fd_; }

  // Up to size bytes; the count read, 0 at the end, -1 on failure.
  long read(char* buffer, std::size_t size) override;
  // Up to size bytes at offset, the file position left where it was.
  long readAt(std::uint64_t offset, char* buffer, std::size_t size) const override;
  // True for a plain file on a disk: readAt works, and reads at different
  // offsets give the file's bytes at those offsets (not a pipe or a device).
  bool isPlainFile() const;
  // Exactly size bytes; false on failure or when the file ends first.
  bool readExact(char* buffer, std::size_t size);
  // All of text; false on failure, a full device included.
  bool write(std::string_view text);
  // All of text at the end, synced to the disk, or nothing: after a failed
  // or short write (a full disk, a size limit) a plain file is cut back to
  // its size before, so no fragment stays for the next append to follow.
  // Signals that could end the process wait until it is over.
  bool append(std::string_view text);
  // Flushes what was written to the disk; true where the host cannot (a
  // device).
  bool sync();
  // The file's identity; none when it is not open.
  FileId id() const;

  std::int64_t size() const;  // -1 on failure
  bool seek(std::int64_t offset);
  bool truncate(std::int64_t length);
  // Holds the file for this process alone until it is closed, waiting at
  // most wait for another holder. False only when one held it all that
  // time; where the host has no locks, true at once.
  bool lockExclusive(std::chrono::milliseconds wait = kLockWait);
  // False when the host reports a failure; the file is closed either way.
  bool close();

 private:
  int fd_ = -1;
};

// Both hosts' way: read() until size bytes are in.
inline bool HostFile::readExact(char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const long got = read(buffer + done, size - done);
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace qv::platform
