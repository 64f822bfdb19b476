// The message bases this run reports on, in BOARDS.DAT order, numbered from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/short_text.h"

namespace qv {

struct BaseEntry {
  ShortText<8> fileName;      // how the mail log names the base
  ShortText<80> displayName;  // the name shown, filled to 40 visible columns
  std::string plainName;      // the name without codes or filling, for data files
  long boardNumber = 0;       // the record's place in BOARDS.DAT, from 0
  std::uint8_t baseType = 0;
  std::int64_t inbound = 0;  // 64-bit: a never-purged log cannot wrap a count
  std::int64_t outbound = 0;
};

// A base of the board the selection left out, and why.
struct UnselectedBase {
  ShortText<8> fileName;
  long boardNumber = 0;
  bool skipped = false;   // named by the skip list; otherwise its type is not selected
  std::string plainName;  // the name without codes or filling
  std::uint8_t baseType = 0;
};

// As many bases as BOARDS.DAT selects: a base left out of the report would
// have its traffic purged unreported.
struct BaseTable {
  std::vector<BaseEntry> entries;          // entry number k is entries[k - 1]
  std::vector<UnselectedBase> unselected;  // in BOARDS.DAT order
};

}  // namespace qv
