// The ledger's tables and their version. A ledger says it is Quorvex's by
// its application id and which layout it has by its user_version; a run
// brings an older layout up to date, step by step, inside its transaction.
#pragma once

#include <cstdint>

#include "history/sqlite_db.h"

namespace qv::history {

// "QVLG": set in every ledger this program makes.
inline constexpr std::int64_t kLedgerApplicationId = 0x51564C47;
// The layout this program writes; doc/history.md describes each version.
inline constexpr std::int64_t kLedgerVersion = 3;

// What a database file holds, as far as the ledger is concerned.
enum class LedgerState {
  Empty,    // a new file: no tables, no id
  Current,  // a ledger of this program's layout
  Older,    // a ledger of an earlier layout, to be brought up to date
  Newer,    // a ledger of a later program's layout: left alone
  Foreign,  // some other program's database
};

LedgerState ledgerState(Database& db);

// Creates the tables in an empty file, or brings an older ledger up to the
// current layout. Runs inside the caller's transaction.
void migrateLedger(Database& db);

}  // namespace qv::history
