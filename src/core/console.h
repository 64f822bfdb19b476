// The console: standard output only, never standard error, so every message
// can be redirected. Lines end with CR LF. What is written is sent on at
// once, so an open progress line shows while its stage works.
#pragma once

#include <ostream>
#include <string_view>

namespace qv {

inline constexpr std::string_view kLineEnd = "\r\n";

class Console {
 public:
  explicit Console(std::ostream& out) : out_(out) {}

  // text without a line end.
  void write(std::string_view text);
  // text, then a line end.
  void line(std::string_view text = {});

 private:
  std::ostream& out_;
};

}  // namespace qv
