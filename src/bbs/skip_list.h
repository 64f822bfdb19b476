// The message bases the sysop keeps out of the report: "#" + a board number,
// or a base's exact file name.
#pragma once

#include <cstddef>
#include <vector>

#include "text/short_text.h"

namespace qv {

struct SkipList {
  std::vector<ShortText<8>> entries;  // in file order, none empty; every one applies
};

}  // namespace qv
