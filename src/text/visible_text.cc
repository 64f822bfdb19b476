/*
 * Walks a text byte by byte, looking one byte ahead, and rewrites control characters as printable
 * ones.
 */
#include "text/visible_text.h"

namespace qv {
namespace {

void putCaret(std::string& out, unsigned byte) {
  out += '^';
  out += byte == 0x7F ? '?' : static_cast<char>(byte + 0x40);
}

}  // namespace

std::string visibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0u;
    if (byte < 0x20 || byte == 0x7F) {
      putCaret(out, byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // The bytes C2 9B become M-^[, and the extra step takes the second byte; a C2 at the end
      // sees next as 0 and is copied.
      out += "M-";
      putCaret(out, next - 0x80u);
      ++at;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

}  // namespace qv
