// The message bases this run reports on, in BOARDS.DAT order, numbered from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/short_text.h"

namespace qv {

struct BaseEntry {
  ShortText<8> fileName;      // how the mail log names the base
  ShortText<80> displayName;  // the name shown, filled to 40 visible columns
  std::int64_t inbound = 0;   // 64-bit: a never-purged log cannot wrap a count
  std::int64_t outbound = 0;
};

// As many bases as BOARDS.DAT selects: a base left out of the report would
// have its traffic purged unreported.
struct BaseTable {
  std::vector<BaseEntry> entries;  // entry number k is entries[k - 1]
};

}  // namespace qv
