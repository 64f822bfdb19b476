// Where a text reader gets its bytes: a host file, or a string in tests.
#pragma once

#include <cstddef>

namespace qv {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes into buffer; the count read, 0 at the end, -1 on failure.
  virtual long read(char* buffer, std::size_t size) = 0;
};

}  // namespace qv
