#include "text/text_reader.h"

#include <algorithm>
#include <cstring>

namespace qv {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEof = 26;

// The first CR, LF or Ctrl-Z in [p, end), or end.
const char* findLineBreak(const char* p, const char* end) {
  for (; p != end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 26 && (c == kCr || c == kLf || c == kEof)) return p;
  }
  return end;
}

}  // namespace

TextReader::TextReader(ByteSource& source, std::size_t bufferSize)
    : source_(source), buffer_(std::max<std::size_t>(bufferSize, 1)) {
  pos_ = end_ = buffer_.data();
}

bool TextReader::fill() {
  if (pos_ != end_) return true;
  if (ended_) return false;
  long got = source_.read(buffer_.data(), buffer_.size());
  if (got <= 0) {
    failed_ = got < 0;
    ended_ = true;
    pos_ = end_ = buffer_.data();
    return false;
  }
  pos_ = buffer_.data();
  end_ = pos_ + got;
  return true;
}

void TextReader::skipPendingLineFeed() {
  if (!pendingLineFeed_) return;
  if (!fill()) return;
  pendingLineFeed_ = false;
  if (*pos_ == kLf) ++pos_;
}

bool TextReader::atEnd() {
  skipPendingLineFeed();
  if (!fill()) return true;
  if (*pos_ == kEof) {
    ended_ = true;
    return true;
  }
  return false;
}

std::string_view TextReader::readLine() {
  if (atEnd()) return {};
  std::size_t kept = 0;  // characters of this line copied into line_ so far
  bool copied = false;
  while (true) {
    const char* start = pos_;
    const char* brk = findLineBreak(pos_, end_);
    std::size_t segment = static_cast<std::size_t>(brk - start);
    if (brk != end_ && !copied) {
      // The whole line lies in the buffer: hand out a view of it.
      pos_ = brk;
      if (*brk != kEof) {
        ++pos_;
        pendingLineFeed_ = *brk == kCr;
      } else {
        ended_ = true;
      }
      return {start, std::min(segment, kMaxLine)};
    }
    std::size_t take = std::min(segment, kMaxLine - kept);
    std::memcpy(line_.data() + kept, start, take);
    kept += take;
    copied = true;
    pos_ = brk;
    if (brk != end_) {
      if (*brk != kEof) {
        ++pos_;
        pendingLineFeed_ = *brk == kCr;
      } else {
        ended_ = true;
      }
      break;
    }
    if (!fill()) break;  // the last line has no line end
  }
  return {line_.data(), kept};
}

}  // namespace qv
