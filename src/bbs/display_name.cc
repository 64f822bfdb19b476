#include "bbs/display_name.h"

#include "text/text_ops.h"

namespace qv {
namespace {

constexpr std::size_t kNameColumns = 40;
constexpr char kCtrlC = 3;

// Removes each code character with the character after it; the text after a
// removed pair is examined again from the same place, so "^^A" gives "A".
template <typename IsCode>
std::string stripPairs(std::string_view text, IsCode isCode) {
  std::string result(text);
  std::size_t p = 0;
  while (p + 1 < result.size()) {
    if (isCode(result[p])) {
      result.erase(p, 2);
    } else {
      ++p;
    }
  }
  return result;
}

}  // namespace

std::string stripAtCodes(std::string_view text) {
  return stripPairs(text, [](char c) { return c == '@'; });
}

std::string stripCaretCodes(std::string_view text) {
  return stripPairs(text, [](char c) { return c == '^' || c == kCtrlC; });
}

ShortText<80> makeDisplayName(std::string_view name, bool stripColor) {
  std::string text = stripAtCodes(name);
  // Colour codes show as colours, not columns: measure without them.
  std::string visible = stripCaretCodes(text);
  if (stripColor) text = visible;
  if (visible.size() < kNameColumns) text += repeatChar(static_cast<long>(kNameColumns - visible.size()), ' ');
  return text;
}

}  // namespace qv
