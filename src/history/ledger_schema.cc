#include "history/ledger_schema.h"

#include <array>
#include <string>
#include <string_view>

namespace qv::history {
namespace {

// Version 1: a day's traffic per name, the bases of the last run, a row per
// run and where each log was added up to.
constexpr std::string_view kVersion1 = R"sql(
CREATE TABLE traffic (
  day TEXT NOT NULL,
  name TEXT NOT NULL,
  inbound INTEGER NOT NULL,
  outbound INTEGER NOT NULL,
  PRIMARY KEY (day, name)
) WITHOUT ROWID;
CREATE TABLE bases (
  entry INTEGER PRIMARY KEY,
  board_number INTEGER NOT NULL,
  file_name TEXT NOT NULL,
  type TEXT NOT NULL,
  name TEXT NOT NULL
);
CREATE TABLE runs (
  id INTEGER PRIMARY KEY,
  at TEXT NOT NULL,
  log TEXT NOT NULL,
  bytes_added INTEGER NOT NULL,
  lines_added INTEGER NOT NULL,
  period_start TEXT NOT NULL,
  period_end TEXT NOT NULL
);
CREATE TABLE logs (
  log TEXT PRIMARY KEY,
  section_header TEXT NOT NULL,
  prefix_length INTEGER NOT NULL,
  prefix_hash INTEGER NOT NULL,
  offset INTEGER NOT NULL,
  rest_prefix_length INTEGER,
  rest_prefix_hash INTEGER,
  rest_offset INTEGER
);
)sql";

// Step k takes a ledger of version k - 1 to version k.
constexpr std::array<std::string_view, kLedgerVersion> kSteps = {kVersion1};

}  // namespace

LedgerState ledgerState(Database& db) {
  const std::int64_t id = db.queryInt("PRAGMA application_id");
  const std::int64_t version = db.queryInt("PRAGMA user_version");
  if (id == 0 && version == 0) {
    const std::int64_t tables = db.queryInt("SELECT count(*) FROM sqlite_schema");
    return tables == 0 ? LedgerState::Empty : LedgerState::Foreign;
  }
  if (id != kLedgerApplicationId) return LedgerState::Foreign;
  if (version < kLedgerVersion) return LedgerState::Older;
  return version == kLedgerVersion ? LedgerState::Current : LedgerState::Newer;
}

void migrateLedger(Database& db) {
  for (std::int64_t version = db.queryInt("PRAGMA user_version"); version < kLedgerVersion; ++version) {
    db.exec(kSteps[static_cast<std::size_t>(version)]);
  }
  db.exec("PRAGMA application_id = " + std::to_string(kLedgerApplicationId));
  db.exec("PRAGMA user_version = " + std::to_string(kLedgerVersion));
}

}  // namespace qv::history
