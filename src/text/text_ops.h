// The small text operations every stage shares. Positions count from 1 and
// 0 means "not found"; the edge rules (index 0, negative counts, cuts at the
// maximum) are part of the contract the stages rely on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::size_t kMaxText = 255;

// Keeps the first max characters of text.
inline std::string_view cutText(std::string_view text, std::size_t max = kMaxText) { return text.substr(0, max); }

// Joins two texts; the result keeps at most 255 characters.
std::string joinText(std::string_view a, std::string_view b);

// Position (from 1) of the first occurrence of part in text, or 0. An empty
// part is never found.
std::size_t findText(std::string_view part, std::string_view text);

// The characters from index on, at most count of them. index < 1 counts as 1,
// an index after the end gives the empty text, a negative count counts as 0.
std::string_view copyText(std::string_view text, long index, long count);

// text without the characters index .. index+count-1 that exist; unchanged
// for count <= 0, index <= 0 or an index after the last character.
std::string deleteText(std::string_view text, long index, long count);

// a-z replaced by A-Z, every other byte unchanged; cut at 255 characters.
std::string upperCase(std::string_view text);

// text without its leading and trailing blanks (character 32 only).
std::string_view trimBlanks(std::string_view text);

// count copies of ch; count is taken from 0 to 255.
std::string repeatChar(long count, char ch);

// The number the digits of text make, with an optional leading minus sign;
// every character but digits and '-' is dropped first. Anything that is not
// "-"? digits+ after that gives 0. Values beyond 16 bits saturate.
std::int16_t numericValue(std::string_view text);

// A DOS path taken apart: dir up to and including the last '\' or ':'
// (255 at most), the name up to the first '.' after it (8 at most) and the
// extension from that '.' on (4 at most). '/' is an ordinary character here.
struct PathParts {
  std::string dir;
  std::string name;
  std::string ext;
};
PathParts splitPath(std::string_view path);

}  // namespace qv
