// The board's code page and the host's UTF-8, both ways.
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(Cp437, EveryByteComesBackFromItsUtf8) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(cp437FromUtf8(utf8FromCp437(byte)), byte) << b;
  }
}

TEST(Cp437, TypedTextTakesTheCodePagesBytesAndStandInsForTheRest) {
  struct Case {
    std::string typed;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"J\xC3\xBCrgen M\xC3\xBCller", "J\x81rgen M\x81ller"},
      {"\xCE\x93\xCE\x94", "\xE2?"},                             // Gamma is in the code page, Delta is not
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "? ?"},                  // the euro sign, an emoji
      {"\xE2\x98\xBA", "?"},                                     // the smiley's glyph never becomes its control byte
      {"Caf\x82", "Caf\x82"},                                    // the code page's own bytes already
      {"J\xC3", "J\xC3"},                                        // cut short
      {"\xC0\x80", "\xC0\x80"},                                  // an overlong form
      {"\xED\xA0\x80", "\xED\xA0\x80"},                          // a surrogate
      {"\xC3\xBC\xF5\x80\x80\x80", "\xC3\xBC\xF5\x80\x80\x80"},  // past U+10FFFF: all of it is not UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437FromUtf8(c.typed), c.bytes) << c.typed;
  }
}

}  // namespace
}  // namespace qv
