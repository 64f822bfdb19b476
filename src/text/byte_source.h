// Where a text reader gets its bytes: a host file, or a string in tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes into buffer; the count read, 0 at the end, -1 on failure.
  virtual long read(char* buffer, std::size_t size) = 0;
};

// A file whose bytes can be read at any offset, by several threads at once.
class PositionedSource {
 public:
  virtual ~PositionedSource() = default;
  // Reads up to size bytes from offset into buffer; the count read, 0 past
  // the end, -1 on failure. Reads nothing else and moves nothing.
  virtual long readAt(std::uint64_t offset, char* buffer, std::size_t size) const = 0;
};

}  // namespace qv
