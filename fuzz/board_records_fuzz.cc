// BOARDS.DAT and STATUS.DAT records of any length and content (damaged files,
// length bytes of 255, records cut short), decoded and turned into report
// names: a decoder never yields a field longer than its width nor a byte from
// outside the record, and a display name always fits its 80 columns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/board_records.h"
#include "bbs/display_name.h"
#include "fuzz/fuzz_check.h"

namespace {

// The characters of a length-prefixed field as the record's bytes hold them.
std::string_view expectedField(std::string_view bytes, std::size_t offset, std::size_t width) {
  if (offset >= bytes.size()) return {};
  std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(bytes[offset]), width);
  return bytes.substr(offset + 1, length);
}

std::size_t visibleLength(std::string_view name) { return qv::stripCaretCodes(qv::stripAtCodes(name)).size(); }

void checkDisplayName(std::string_view name) {
  for (bool strip : {false, true}) {
    qv::ShortText<80> shown = qv::makeDisplayName(name, strip);
    std::string expected = qv::stripAtCodes(name);
    if (strip) expected = qv::stripCaretCodes(expected);
    // The codes kept, then blanks up to 40 visible columns.
    FUZZ_CHECK(std::string_view(shown).substr(0, expected.size()) == expected);
    std::size_t visible = strip ? expected.size() : visibleLength(name);
    std::size_t blanks = visible < 40 ? 40 - visible : 0;
    FUZZ_CHECK(shown.size() == std::min<std::size_t>(expected.size() + blanks, 80));
    std::string_view tail = std::string_view(shown).substr(expected.size());
    FUZZ_CHECK(tail.find_first_not_of(' ') == std::string_view::npos);
  }
  std::string plain = qv::stripCaretCodes(qv::stripAtCodes(name));
  FUZZ_CHECK(plain.size() <= name.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes after the record must never be looked at: copy exactly the
  // input so AddressSanitizer sees any read past it.
  std::string owned(reinterpret_cast<const char*>(data), size);
  std::string_view bytes(owned);

  qv::BoardRecord board = qv::decodeBoardRecord(bytes);
  FUZZ_CHECK(board.name.size() <= qv::BoardRecord::kNameWidth);
  FUZZ_CHECK(board.fileName.size() <= qv::BoardRecord::kFileNameWidth);
  FUZZ_CHECK(board.name == expectedField(bytes, qv::BoardRecord::kNameOffset, qv::BoardRecord::kNameWidth));
  FUZZ_CHECK(board.fileName == expectedField(bytes, qv::BoardRecord::kFileNameOffset, qv::BoardRecord::kFileNameWidth));
  std::uint8_t type = size > qv::BoardRecord::kBaseTypeOffset ? data[qv::BoardRecord::kBaseTypeOffset] : 0;
  FUZZ_CHECK(board.baseType == type);
  checkDisplayName(board.name);

  qv::StatusRecord status = qv::decodeStatusRecord(bytes);
  FUZZ_CHECK(status.dataPath == expectedField(bytes, qv::StatusRecord::kDataPathOffset, 255));
  FUZZ_CHECK(status.systemName == expectedField(bytes, qv::StatusRecord::kSystemNameOffset, 255));
  return 0;
}
