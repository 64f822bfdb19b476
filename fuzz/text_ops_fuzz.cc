// The shared text helpers against properties an independent reading of their
// rules gives. The first two bytes choose an index and a count (signed, so
// 0 and negative values come up), the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "text/text_ops.h"

namespace {

// An empty part passes wherever it points, so a default-made view is accepted. A non-empty one
// must lie inside the memory of the whole: equal bytes held elsewhere fail.
bool within(std::string_view part, std::string_view whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

// numericValue by its rule: keep digits and '-', then "-"? digits+ is the
// number (held to 16 bits), anything else 0.
std::int16_t expectedNumber(std::string_view text) {
  // Traced: "x-4y0" keeps "-40" and gives -40; "1-2" keeps a '-' after a digit and gives 0, as
  // does a lone "-".
  std::string kept;
  for (char c : text) {
    if (c == '-' || (c >= '0' && c <= '9')) kept += c;
  }
  bool negative = !kept.empty() && kept[0] == '-';
  std::string_view digits = std::string_view(kept).substr(negative ? 1 : 0);
  if (digits.empty() || digits.find('-') != std::string_view::npos) return 0;
  long value = 0;
  // Once past 100000 the value stops growing, so a digit run of any length cannot overflow, yet it
  // stays large enough for the limits below to apply.
  for (char c : digits) value = value > 100000 ? value : value * 10 + (c - '0');
  // The negative side reaches one further: "-32768" is kept as it is, while "32768" is held to
  // 32767.
  if (negative) return static_cast<std::int16_t>(value > 32768 ? -32768 : -value);
  return static_cast<std::int16_t>(value > 32767 ? 32767 : value);
}

// Index counts from 1, and the two helpers treat a low one differently. On "abcdef", index 3 and
// count 2 copy "cd" and delete to "abef"; index 0 and count 2 still copy "ab" but delete nothing.
void checkCopyAndDelete(std::string_view text, long index, long count) {
  std::string_view copied = qv::copyText(text, index, count);
  FUZZ_CHECK(within(copied, text));
  FUZZ_CHECK(copied.size() <= static_cast<std::size_t>(count < 0 ? 0 : count));
  std::size_t from = static_cast<std::size_t>(index < 1 ? 1 : index) - 1;
  if (from < text.size() && count > 0) {
    // Comparing addresses, not bytes, pins the exact place even where the text repeats itself.
    FUZZ_CHECK(copied.data() == text.data() + from);
    FUZZ_CHECK(copied.size() == std::min(static_cast<std::size_t>(count), text.size() - from));
  } else {
    FUZZ_CHECK(copied.empty());
  }

  std::string deleted = qv::deleteText(text, index, count);
  if (count <= 0 || index <= 0 || static_cast<std::size_t>(index) > text.size()) {
    FUZZ_CHECK(deleted == text);
  } else {
    std::size_t at = static_cast<std::size_t>(index) - 1;
    // A count running past the end takes only what is left: 5 characters, index 4 and count 9
    // remove 2.
    std::size_t gone = std::min(static_cast<std::size_t>(count), text.size() - at);
    FUZZ_CHECK(deleted.size() == text.size() - gone);
    FUZZ_CHECK(deleted == std::string(text.substr(0, at)) + std::string(text.substr(at + gone)));
  }
}

void checkUpperCase(std::string_view text) {
  std::string upper = qv::upperCase(text);
  // The result may be cut at kMaxText but is never longer than the text, which keeps text[i] in
  // range below.
  FUZZ_CHECK(upper.size() == std::min(text.size(), qv::kMaxText));
  for (std::size_t i = 0; i < upper.size(); ++i) {
    char c = text[i];
    bool lower = c >= 'a' && c <= 'z';
    FUZZ_CHECK(upper[i] == (lower ? static_cast<char>(c - 32) : c));
  }
}

void checkTrimAndFind(std::string_view text) {
  std::string_view trimmed = qv::trimBlanks(text);
  FUZZ_CHECK(within(trimmed, text));
  // The offset is worked out only for a non-empty result, since an empty view need not point into
  // the text.
  if (!trimmed.empty()) {
    FUZZ_CHECK(trimmed.front() != ' ' && trimmed.back() != ' ');
    std::size_t before = static_cast<std::size_t>(trimmed.data() - text.data());
    std::size_t after = text.size() - before - trimmed.size();
    FUZZ_CHECK(text.substr(0, before).find_first_not_of(' ') == std::string_view::npos);
    FUZZ_CHECK(text.substr(text.size() - after).find_first_not_of(' ') == std::string_view::npos);
  } else {
    FUZZ_CHECK(text.find_first_not_of(' ') == std::string_view::npos);
  }

  // A part taken from the text itself is found at or before where it was taken.
  std::string_view part = text.substr(text.size() / 3, 3);
  std::size_t at = qv::findText(part, text);
  // The part is empty only when the text is, and then the answer must be 0, the value for not
  // found.
  if (part.empty()) {
    FUZZ_CHECK(at == 0);
  } else {
    FUZZ_CHECK(at >= 1 && at <= text.size() / 3 + 1);
    FUZZ_CHECK(text.substr(at - 1, part.size()) == part);
    // The searched stretch ends one character short of the match's own end, so any earlier match,
    // even an overlapping one, would show. With a match of 3 at 5, it covers the first 6
    // characters.
    FUZZ_CHECK(text.substr(0, at - 1 + part.size() - 1).find(part) == std::string_view::npos);
  }
}

void checkSplitPath(std::string_view path) {
  qv::PathParts parts = qv::splitPath(path);
  FUZZ_CHECK(parts.dir.size() <= 255 && parts.name.size() <= 8 && parts.ext.size() <= 4);
  FUZZ_CHECK(path.substr(0, parts.dir.size()) == parts.dir);
  // A directory ends in its separator unless the 255 limit cut it.
  FUZZ_CHECK(parts.dir.empty() || parts.dir.back() == '\\' || parts.dir.back() == ':' || parts.dir.size() == 255);
  FUZZ_CHECK(parts.name.find('.') == std::string::npos);
  FUZZ_CHECK(parts.ext.empty() || parts.ext.front() == '.');
  std::size_t cut = path.find_last_of("\\:");
  std::string_view rest = cut == std::string_view::npos ? path : path.substr(cut + 1);
  FUZZ_CHECK(rest.find_first_of("\\:") == std::string_view::npos);
  FUZZ_CHECK(rest.substr(0, parts.name.size()) == parts.name);
  // The extension starts at the first dot after the last separator: for "A.B.C" it must begin
  // ".B". Comparing prefixes lets shortened names and extensions pass.
  std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos) {
    FUZZ_CHECK(parts.ext.empty());
  } else {
    FUZZ_CHECK(rest.substr(dot, parts.ext.size()) == parts.ext);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Going through int8_t gives -128 to 127, so a byte of 0xFF becomes -1.
  long index = static_cast<std::int8_t>(data[0]);
  long count = static_cast<std::int8_t>(data[1]);
  std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

  checkCopyAndDelete(text, index, count);
  checkUpperCase(text);
  checkTrimAndFind(text);
  checkSplitPath(text);
  FUZZ_CHECK(qv::numericValue(text) == expectedNumber(text));

  std::string joined = qv::joinText(text, text);
  FUZZ_CHECK(joined.size() == std::min(2 * text.size(), qv::kMaxText));
  FUZZ_CHECK(joined.substr(0, std::min(text.size(), qv::kMaxText)) == text.substr(0, qv::kMaxText));
  FUZZ_CHECK(qv::repeatChar(count, 'x').size() == static_cast<std::size_t>(count < 0 ? 0 : count));
  return 0;
}
