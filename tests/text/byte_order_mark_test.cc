#include "text/byte_order_mark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace qv {
namespace {

// Hands out a text in reads of at most chunk bytes.
class ChunkedSource : public ByteSource {
 public:
  ChunkedSource(std::string_view text, std::size_t chunk) : text_(text), chunk_(chunk) {}
  long read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, text_.size()});
    std::memcpy(buffer, text_.data(), n);
    text_.remove_prefix(n);
    return static_cast<long>(n);
  }

 private:
  std::string_view text_;
  std::size_t chunk_;
};

std::string readAll(ByteSource& source, std::size_t bufferSize) {
  std::string text;
  std::string buffer(bufferSize, '\0');
  for (long got; (got = source.read(buffer.data(), buffer.size())) > 0;) {
    text.append(buffer, 0, static_cast<std::size_t>(got));
  }
  return text;
}

TEST(ByteOrderMark, OnlyAMarkThatOpensTheTextIsDropped) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    std::string text, read;
  } cases[] = {
      {"", ""},
      {mark, ""},
      {mark + "DONETMAIL=YES\r\n", "DONETMAIL=YES\r\n"},
      {mark + mark + "X", mark + "X"},  // the second is text
      {"X" + mark, "X" + mark},
      {"\xEF\xBB", "\xEF\xBB"},  // too short to be one
      {"\xEF\xBB"
       "X\r\n",
       "\xEF\xBB"
       "X\r\n"},
      {"\xBB\xEF\xBF", "\xBB\xEF\xBF"},
      {"AB", "AB"},
  };
  for (const Case& c : cases) {
    // However the source splits its bytes and however little the reader asks for.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
      for (std::size_t bufferSize : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
        ChunkedSource source(c.text, chunk);
        WithoutByteOrderMark text(source);
        EXPECT_EQ(readAll(text, bufferSize), c.read) << c.text << " chunk " << chunk << " buffer " << bufferSize;
      }
    }
  }
}

}  // namespace
}  // namespace qv
