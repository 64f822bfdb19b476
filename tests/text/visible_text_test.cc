// Names shown on a terminal: control characters as cat -v shows them.
#include "text/visible_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(VisibleText, ControlCharactersShowAndNothingElseChanges) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"\x1b[2J\x1b[H", "^[[2J^[[H"},        // clear the screen, cursor home
      {"\x1b]0;owned\x07", "^[]0;owned^G"},  // the window's title
      {std::string("nul\0tab\tdel\x7f", 12), "nul^@tab^Idel^?"},
      {"\xC2\x9B"
       "2J",
       "M-^[2J"},  // CSI as one C1 character in UTF-8
      {"Caf\xC3\xA9 \xE2\x96\x91 \xC2\xA0", "Caf\xC3\xA9 \xE2\x96\x91 \xC2\xA0"},
      {"\x9B\xC2", "\x9B\xC2"},  // bytes that are not UTF-8 at all
      {"FIDOSYS", "FIDOSYS"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(visibleText(c.text), c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace qv
