// Reads a DOS text file line by line through one large buffer.
//
// A line ends at a carriage return (with one line feed right after it), or
// at a line feed on its own, so Unix files read line by line too. A Ctrl-Z
// (character 26) ends the text: nothing after it is ever read. A line keeps
// its first 255 characters; the rest of it is skipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/byte_source.h"

namespace qv {

// The first line end (CR or LF) or Ctrl-Z in [p, end), or end; never looks
// past end.
const char* findLineBreak(const char* p, const char* end);

class TextReader {
 public:
  static constexpr std::size_t kDefaultBuffer = std::size_t{256} * 1024;
  static constexpr std::size_t kMaxLine = 255;
  static constexpr char kEndOfText = 26;  // Ctrl-Z

  explicit TextReader(ByteSource& source, std::size_t bufferSize = kDefaultBuffer);

  // A buffer for a text of about bytes bytes (negative: not known): the
  // default one, or one that holds the whole text where that is smaller. A
  // short file (a configuration file, a night's log) is read alike either
  // way, without the pages of a large buffer to allocate and fill.
  static std::size_t bufferFor(std::int64_t bytes) {
    return bytes >= 0 && static_cast<std::uint64_t>(bytes) < kDefaultBuffer ? static_cast<std::size_t>(bytes) + 1
                                                                            : kDefaultBuffer;
  }

  // True when no character is left or the next one is Ctrl-Z. A failed read
  // also ends the text; failed() then says so.
  bool atEnd();

  // The next line, at most 255 characters, valid until the next call.
  std::string_view readLine();

  // atEnd() and readLine() in one call, the way a long file is best read:
  // false at the end, else the next line in line (valid until the next call).
  bool nextLine(std::string_view& line);

  bool failed() const { return failed_; }
  // True when the line read last ran to the source's end without a line
  // end or a Ctrl-Z: whoever writes the file may not have finished it.
  bool lastLineUnended() const { return unended_; }
  // True when the text ended at a Ctrl-Z, which is left unread (the next
  // line offset is its own), rather than at the source's end.
  bool endedAtMark() const { return ended_ && !failed_ && pos_ != end_ && *pos_ == kEndOfText; }

  // For a caller that splits lines itself, many at a time: the bytes read
  // but not yet taken (after a pending line feed is settled; refilled when
  // none are left), empty at the end. kReadAhead more bytes can be loaded
  // past their end without leaving the buffer; what they hold means nothing.
  std::string_view buffered();
  // The caller took the first n bytes of buffered(): whole lines, each with
  // its whole line end (a CR's LF included, a Ctrl-Z never).
  void advance(std::size_t n) { pos_ += n; }

  static constexpr std::size_t kReadAhead = 128;

  // Where the next line starts: the count of the source's bytes taken so far
  // (a pending line feed settled, which may read).
  std::uint64_t nextLineOffset() {
    skipPendingLineFeed();
    return received_ - static_cast<std::uint64_t>(end_ - pos_);
  }

  // Passes over the rest of the line in progress, but reads no further than
  // to offset limit: true when its line end lies before limit (the next
  // line starts after it), false when the line runs on to limit or past it,
  // or the text ends first (nextLineOffset() then lies before limit) or a
  // read fails. Costs what it passes over, however long the line.
  bool skipLineBefore(std::uint64_t limit);

  // Forgets everything read and reads source (this one or another) from
  // now on, counting offsets from 0, with no line in progress. The buffer
  // is kept, with its size.
  void restart(ByteSource& source);

  // Bytes one read may fill.
  std::size_t capacity() const { return readSize_; }

 private:
  bool fill();  // makes at least one byte available; false at the end
  void skipPendingLineFeed();

  ByteSource* source_;
  std::vector<char> buffer_;  // kReadAhead bytes longer than a read
  std::size_t readSize_;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  bool ended_ = false;  // no byte will ever come again (end, Ctrl-Z or failure)
  bool failed_ = false;
  bool pendingLineFeed_ = false;  // a CR was consumed; one LF right after it belongs to it
  bool unended_ = false;          // the last line read ran to the source's end
  std::uint64_t received_ = 0;    // bytes the source has handed over
  std::array<char, kMaxLine> line_{};
};

}  // namespace qv
