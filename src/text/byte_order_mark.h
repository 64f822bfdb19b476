// A text saved by a Windows editor may open with the UTF-8 byte order mark
// (EF BB BF). The configuration file and the skip file are read as if those
// three bytes were not there, so their first line still counts.
#pragma once

#include <array>
#include <cstddef>

#include "text/byte_source.h"

namespace qv {

// The bytes of source, without a byte order mark that opens them. A mark
// anywhere else is text.
class WithoutByteOrderMark final : public ByteSource {
 public:
  explicit WithoutByteOrderMark(ByteSource& source) : source_(source) {}
  long read(char* buffer, std::size_t size) override;

 private:
  static constexpr std::size_t kMarkSize = 3;

  ByteSource& source_;
  bool started_ = false;
  std::array<char, kMarkSize> head_{};  // the text's first bytes, when they are no mark
  std::size_t headSize_ = 0;
  std::size_t headTaken_ = 0;
};

}  // namespace qv
