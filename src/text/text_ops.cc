/*
 * Cuts, joins, searches and converts short texts for callers that count characters from 1. The
 * functions share no state. copyText and trimBlanks return views into the caller's text, so that
 * text must outlive the result; the functions that build a text return a std::string of their own,
 * which joinText, upperCase and repeatChar keep within kMaxText.
 */
#include "text/text_ops.h"

#include <algorithm>

namespace qv {

std::string joinText(std::string_view a, std::string_view b) {
  std::string joined;
  joined.reserve(std::min(a.size() + b.size(), kMaxText));
  joined.append(cutText(a));
  // a was cut to 255 first, so this subtraction cannot wrap below zero: 250 and 10 characters
  // leave room for 5 of b.
  joined.append(cutText(b, kMaxText - joined.size()));
  return joined;
}

std::size_t findText(std::string_view part, std::string_view text) {
  if (part.empty()) return 0;
  std::size_t at = text.find(part);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string_view copyText(std::string_view text, long index, long count) {
  if (index < 1) index = 1;
  if (count < 0) count = 0;
  if (static_cast<std::size_t>(index) > text.size()) return {};
  return text.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

std::string deleteText(std::string_view text, long index, long count) {
  std::string result(text);
  // std::string::erase throws when its start lies past the end, so such an index has to return
  // before it.
  if (count <= 0 || index <= 0 || static_cast<std::size_t>(index) > text.size()) return result;
  result.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
  return result;
}

std::string upperCase(std::string_view text) {
  std::string result(cutText(text));
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string_view trimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string repeatChar(long count, char ch) {
  count = std::clamp(count, 0L, static_cast<long>(kMaxText));
  return std::string(static_cast<std::size_t>(count), ch);
}

std::int16_t numericValue(std::string_view text) {
  bool negative = false;
  bool sawSign = false;
  bool sawDigit = false;
  long value = 0;
  for (char c : text) {
    if (c == '-') {
      // Only one sign, and only before every digit.
      if (sawSign || sawDigit) return 0;
      sawSign = negative = true;
    } else if (c >= '0' && c <= '9') {
      sawDigit = true;
      // Digits stop counting once value exceeds 32768, so long cannot overflow and the limits
      // below still apply: 99999999 stops at 99999 and gives 32767, or -32768 with a sign.
      if (value <= 32768) value = value * 10 + (c - '0');
    }
  }
  if (!sawDigit) return 0;
  if (negative) return static_cast<std::int16_t>(-std::min(value, 32768L));
  return static_cast<std::int16_t>(std::min(value, 32767L));
}

PathParts splitPath(std::string_view path) {
  PathParts parts;
  std::size_t cut = path.find_last_of("\\:");
  std::size_t dirLen = cut == std::string_view::npos ? 0 : cut + 1;
  parts.dir.assign(cutText(path.substr(0, dirLen)));
  std::string_view rest = path.substr(dirLen);
  // The first dot splits, so A.B.TXT gives the name A and the extension .B.T.
  std::size_t dot = rest.find('.');
  parts.name.assign(cutText(rest.substr(0, dot), 8));
  if (dot != std::string_view::npos) parts.ext.assign(cutText(rest.substr(dot), 4));
  return parts;
}

}  // namespace qv
