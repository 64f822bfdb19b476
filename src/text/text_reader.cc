#include "text/text_reader.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEof = TextReader::kEndOfText;

bool isLineBreak(char ch) { return ch == kCr || ch == kLf || ch == kEof; }

// The first CR, LF or Ctrl-Z in [p, end), or end; byte by byte.
const char* findLineBreakBytewise(const char* p, const char* end) {
  while (p != end && !isLineBreak(*p)) ++p;
  return p;
}

#if defined(__SSE2__)

}  // namespace

// Sixteen bytes a step; the last few bytes one by one, so nothing past end
// is ever touched.
const char* findLineBreak(const char* p, const char* end) {
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i eof = _mm_set1_epi8(kEof);
  while (end - p >= 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)), _mm_cmpeq_epi8(chunk, eof));
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (bits != 0) return p + __builtin_ctz(bits);
    p += 16;
  }
  return findLineBreakBytewise(p, end);
}

#else

}  // namespace

const char* findLineBreak(const char* p, const char* end) { return findLineBreakBytewise(p, end); }

#endif

TextReader::TextReader(ByteSource& source, std::size_t bufferSize)
    : source_(&source),
      buffer_(std::max<std::size_t>(bufferSize, 1) + kReadAhead),
      readSize_(buffer_.size() - kReadAhead) {
  pos_ = end_ = buffer_.data();
}

bool TextReader::fill() {
  if (pos_ != end_) return true;
  if (ended_) return false;
  long got = source_->read(buffer_.data(), readSize_);
  if (got <= 0) {
    failed_ = got < 0;
    ended_ = true;
    pos_ = end_ = buffer_.data();
    return false;
  }
  pos_ = buffer_.data();
  end_ = pos_ + got;
  received_ += static_cast<std::uint64_t>(got);
  return true;
}

void TextReader::restart(ByteSource& source) {
  source_ = &source;
  pos_ = end_ = buffer_.data();
  ended_ = failed_ = pendingLineFeed_ = unended_ = false;
  received_ = 0;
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
    if (!fill()) {
      unended_ = !failed_;  // the last line has no line end
      break;
    }
  }
  return {line_.data(), kept};
}

std::string_view TextReader::buffered() {
  skipPendingLineFeed();
  if (!fill()) return {};
  return {pos_, static_cast<std::size_t>(end_ - pos_)};
}

bool TextReader::skipLineBefore(std::uint64_t limit) {
  while (true) {
    if (!fill()) return false;
    const std::uint64_t at = received_ - static_cast<std::uint64_t>(end_ - pos_);
    if (at >= limit) return false;
    const char* stop =
        pos_ + static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(end_ - pos_), limit - at));
    const char* brk = findLineBreak(pos_, stop);
    pos_ = brk;
    if (brk == stop) continue;
    if (*brk == kEof) {
      ended_ = true;
      return false;
    }
    ++pos_;
    if (*brk == kCr) pendingLineFeed_ = true;  // settled by the next look
    return true;
  }
}

bool TextReader::nextLine(std::string_view& line) {
  if (pendingLineFeed_ || pos_ == end_ || *pos_ == kEof) {
    if (atEnd()) return false;
  }
  const char* brk = findLineBreak(pos_, end_);
  if (brk == end_ || *brk == kEof) {
    // The line runs past the buffer or ends the text: the careful way.
    line = readLine();
    return true;
  }
  // Nearly every line: whole in the buffer, ended by CR LF (or CR or LF).
  line = {pos_, std::min(static_cast<std::size_t>(brk - pos_), kMaxLine)};
  pos_ = brk + 1;
  if (*brk == kCr) {
    if (pos_ == end_) {
      pendingLineFeed_ = true;  // the next byte decides, when it comes
    } else if (*pos_ == kLf) {
      ++pos_;
    }
  }
  return true;
}

}  // namespace qv
