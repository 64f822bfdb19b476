#include "text/byte_order_mark.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace qv {

long WithoutByteOrderMark::read(char* buffer, std::size_t size) {
  if (!started_) {
    started_ = true;
    // The first three bytes, however few each read of the source hands out.
    while (headSize_ < kMarkSize) {
      const long got = source_.read(head_.data() + headSize_, kMarkSize - headSize_);
      if (got < 0) return got;
      if (got == 0) break;
      headSize_ += static_cast<std::size_t>(got);
    }
    if (std::string_view(head_.data(), headSize_) == "\xEF\xBB\xBF") headSize_ = 0;
  }
  if (headTaken_ < headSize_) {
    const std::size_t n = std::min(size, headSize_ - headTaken_);
    std::memcpy(buffer, head_.data() + headTaken_, n);
    headTaken_ += n;
    return static_cast<long>(n);
  }
  return source_.read(buffer, size);
}

}  // namespace qv
