#include "text/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qv {
namespace {

// Hands out its text in pieces of at most chunk bytes, so lines cross buffer
// refills; fails after failAfter bytes when that is set.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string text, std::size_t chunk = 1 << 20, long failAfter = -1)
      : text_(std::move(text)), chunk_(chunk), failAfter_(failAfter) {}
  long read(char* buffer, std::size_t size) override {
    if (failAfter_ >= 0 && static_cast<long>(pos_) >= failAfter_) return -1;
    std::size_t n = std::min({size, chunk_, text_.size() - pos_});
    std::memcpy(buffer, text_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }
  std::size_t consumed() const { return pos_; }

 private:
  std::string text_;
  std::size_t chunk_;
  long failAfter_;
  std::size_t pos_ = 0;
};

std::vector<std::string> readAll(const std::string& text, std::size_t buffer = 4096, std::size_t chunk = 1 << 20) {
  StringSource source(text, chunk);
  TextReader reader(source, buffer);
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.emplace_back(reader.readLine());
  EXPECT_FALSE(reader.failed());
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextReader, LineEnds) {
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},        // last line without a line end still counts
      {"a\nb\n", {"a", "b"}},      // Unix line ends
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"", {}},
      {"\r\n", {""}},
      {std::string("a\x1a") + "b\r\nc", {"a"}},  // Ctrl-Z ends the text mid-line
      {std::string("a\r\n\x1a") + "b", {"a"}},
      {"\x1a", {}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},  // NUL is an ordinary byte
  };
  for (const Case& c : cases) {
    for (std::size_t buffer : {1u, 2u, 3u, 4096u}) {
      EXPECT_EQ(readAll(c.text, buffer), c.lines) << "buffer " << buffer;
    }
  }
}

TEST(TextReader, LongLinesKeepTheirFirst255Characters) {
  std::string first(300, 'x');
  first[0] = 'A';
  first[254] = 'Z';
  std::string second(100, 'y');
  for (std::size_t buffer : {7u, 256u, 4096u}) {
    Lines lines = readAll(first + "\r\n" + second + "\r\n", buffer);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], first.substr(0, 255));
    EXPECT_EQ(lines[1], second);
  }
  // A megabyte line does not cost a megabyte of memory and is judged on its start.
  Lines huge = readAll(std::string(1 << 20, 'q') + "\nnext", 4096, 1000);
  ASSERT_EQ(huge.size(), 2u);
  EXPECT_EQ(huge[0], std::string(255, 'q'));
  EXPECT_EQ(huge[1], "next");
}

TEST(TextReader, NothingAfterCtrlZIsRead) {
  std::string text = "a\r\n\x1a" + std::string(1 << 16, 'z');
  StringSource source(text, 16);
  TextReader reader(source, 16);
  EXPECT_EQ(reader.readLine(), "a");
  EXPECT_TRUE(reader.atEnd());
  EXPECT_TRUE(reader.atEnd());
  EXPECT_LE(source.consumed(), 32u);
}

TEST(TextReader, AReadFailureEndsTheTextAndIsReported) {
  StringSource source("line one\r\nline two\r\n", 4, 8);
  TextReader reader(source, 4);
  std::string got(reader.readLine());
  EXPECT_EQ(got, "line one");
  EXPECT_TRUE(reader.failed());
  EXPECT_TRUE(reader.atEnd());
}

// The line rules written out plainly: CR ends a line and takes one LF right
// after it, a lone LF ends a line, Ctrl-Z ends the text, 255 characters kept.
Lines referenceLines(const std::string& text) {
  Lines lines;
  std::string current;
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\x1a') break;
    if (c == '\r' || c == '\n') {
      lines.push_back(current.substr(0, 255));
      current.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    current += c;
    open = true;
  }
  if (open) lines.push_back(current.substr(0, 255));
  return lines;
}

// Lines of every length around the sixteen-byte steps of the line search,
// each line end falling at every place of a chunk and of the buffer, read
// both ways (atEnd/readLine and nextLine) from buffers of odd sizes.
TEST(TextReader, LineEndsAtEveryPlaceOfAChunkAndOfTheBuffer) {
  std::string text;
  const char* ends[] = {"\r\n", "\r", "\n", "\r\n"};
  for (std::size_t length = 0; length <= 70; ++length) {
    std::string line(length, 'a');
    for (std::size_t i = 0; i < length; ++i) line[i] = static_cast<char>('!' + (i * 7 + length) % 90);
    text += line + ends[length % 4];
  }
  text += std::string(300, 'L') + "\r\n" + "tail without a line end";
  const Lines expected = referenceLines(text);
  ASSERT_EQ(expected.size(), 73u);
  for (std::size_t buffer : {1u, 15u, 16u, 17u, 31u, 63u, 64u, 65u, 255u, 256u, 4096u}) {
    for (std::size_t chunk : {7u, 16u, 1000u, 1u << 20}) {
      EXPECT_EQ(readAll(text, buffer, chunk), expected) << "buffer " << buffer << " chunk " << chunk;
      StringSource source(text, chunk);
      TextReader reader(source, buffer);
      Lines got;
      std::string_view line;
      while (reader.nextLine(line)) got.emplace_back(line);
      EXPECT_FALSE(reader.failed());
      EXPECT_EQ(got, expected) << "nextLine, buffer " << buffer << " chunk " << chunk;
    }
  }
}

TEST(TextReader, NextLineKeepsEveryLineEndRule) {
  const std::string texts[] = {
      "a\r\nb\r\n",
      "a\rb",
      "a\nb\n",
      "a\n\rb",
      "a\r\r\nb",
      "",
      "\r\n",
      std::string("a\x1a") + "b\r\nc",
      std::string("a\r\n\x1a") + "b",
      "\x1a",
      std::string("a\0b\r\n", 5),
      "x\r",
      "x\r\n\n",
      std::string(20, 'z') + "\x1a" + std::string(40, 'q'),
  };
  for (const std::string& text : texts) {
    for (std::size_t buffer : {1u, 2u, 3u, 16u, 4096u}) {
      StringSource source(text, 5);
      TextReader reader(source, buffer);
      Lines got;
      std::string_view line;
      while (reader.nextLine(line)) got.emplace_back(line);
      EXPECT_EQ(got, referenceLines(text)) << "buffer " << buffer;
    }
  }
}

TEST(TextReader, NextLineReportsAReadFailure) {
  StringSource source("line one\r\nline two\r\n", 4, 8);
  TextReader reader(source, 4);
  std::string_view line;
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_EQ(line, "line one");
  EXPECT_FALSE(reader.nextLine(line));
  EXPECT_TRUE(reader.failed());
}

// A caller that takes whole lines out of buffered() itself, mixed with
// nextLine: it sees each byte once, a CR's LF settled before it looks.
TEST(TextReader, BufferedBytesForACallerThatSplitsLines) {
  StringSource source("ab\r\ncd\r\nef\r\n", 3);
  TextReader reader(source, 3);
  std::string_view line;
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_EQ(line, "ab");               // its CR was the last byte read: the LF comes with the next read
  EXPECT_EQ(reader.buffered(), "cd");  // that LF skipped
  reader.advance(2);
  EXPECT_EQ(reader.buffered(), "\r\ne");  // a new read when all were taken
  reader.advance(2);
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_EQ(line, "ef");
  EXPECT_EQ(reader.buffered(), "");
  EXPECT_FALSE(reader.nextLine(line));
  EXPECT_FALSE(reader.failed());
}

TEST(TextReader, BufferedReportsAReadFailureAsTheEnd) {
  StringSource source("line one\r\n", 4, 4);
  TextReader reader(source, 4);
  EXPECT_EQ(reader.buffered(), "line");
  reader.advance(4);
  EXPECT_EQ(reader.buffered(), "");
  EXPECT_TRUE(reader.failed());
}

// Where the next line starts, counted in the source's bytes: a CR's LF
// belongs to the line before, even when it comes with a later read.
TEST(TextReader, NextLineOffsetAndRestart) {
  StringSource source("ab\r\ncd\ref\n\x1agh", 3);
  TextReader reader(source, 3);
  std::string_view line;
  EXPECT_EQ(reader.nextLineOffset(), 0U);
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_EQ(reader.nextLineOffset(), 4U);  // past the LF, read after the CR
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_EQ(reader.nextLineOffset(), 7U);  // a lone CR
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_EQ(line, "ef");
  EXPECT_EQ(reader.nextLineOffset(), 10U);  // at the Ctrl-Z
  EXPECT_FALSE(reader.nextLine(line));
  EXPECT_EQ(reader.nextLineOffset(), 10U);

  // After a restart the reader starts over on the source it is given,
  // without the Ctrl-Z's end or the bytes it had.
  StringSource again("x\ny");
  reader.restart(again);
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_EQ(line, "x");
  EXPECT_EQ(reader.nextLineOffset(), 2U);
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_EQ(line, "y");
  EXPECT_EQ(reader.nextLineOffset(), 3U);
  EXPECT_FALSE(reader.nextLine(line));
}

// Passing over the rest of a line, no further than a limit: where the next
// line starts, or that none starts before the limit, whatever the buffer.
TEST(TextReader, SkipLineBeforeStopsAtTheLimit) {
  struct Case {
    std::string text;
    std::uint64_t limit;
    bool ended;            // a line end lies before the limit
    std::uint64_t offset;  // nextLineOffset() after it
    const char* next;      // the line read next, if any
  } cases[] = {
      {"abc\ndef\n", 8, true, 4, "def"},
      {"abc\r\ndef\n", 8, true, 5, "def"},  // the CR's LF belongs to it
      {"abc\r\ndef\n", 4, true, 5, "def"},  // also when the LF lies at the limit
      {"abc\rdef\n", 8, true, 4, "def"},
      {"abc\ndef\n", 3, false, 3, nullptr},  // the line runs to the limit
      {std::string(5000, 'x') + "\ny\n", 1000, false, 1000, nullptr},
      {std::string(5000, 'x') + "\ny\n", 6000, true, 5001, "y"},
      {"abc", 8, false, 3, nullptr},           // the text ends first
      {"ab\x1a\ncd\n", 8, false, 2, nullptr},  // so does a Ctrl-Z
  };
  for (const Case& c : cases) {
    for (std::size_t buffer : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      StringSource source(c.text);
      TextReader reader(source, buffer);
      EXPECT_EQ(reader.skipLineBefore(c.limit), c.ended) << c.text.substr(0, 20) << ", buffer " << buffer;
      EXPECT_EQ(reader.nextLineOffset(), c.offset) << c.text.substr(0, 20) << ", buffer " << buffer;
      // Nothing was read far past the limit.
      EXPECT_LE(source.consumed(), c.limit + buffer) << c.text.substr(0, 20) << ", buffer " << buffer;
      if (c.next != nullptr) {
        std::string_view line;
        ASSERT_TRUE(reader.nextLine(line));
        EXPECT_EQ(line, c.next);
      }
    }
  }
}

}  // namespace
}  // namespace qv
