// A host file opened by the file system. It closes itself when dropped, so a
// stage that ends the run while a file is open never leaks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/byte_source.h"

namespace qv::platform {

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

  std::int64_t size() const;  // -1 on failure
  bool seek(std::int64_t offset);
  bool truncate(std::int64_t length);
  // Holds the file for this process alone until it is closed.
  bool lockExclusive();
  // False when the host reports a failure; the file is closed either way.
  bool close();

 private:
  int fd_ = -1;
};

}  // namespace qv::platform
