#include "history/ledger_schema.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/cp437.h"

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

// Version 2: a log is known by its bytes, not its path (a row per log, the
// path it was last read by kept for people), and the history belongs to
// one board, whose STATUS.DAT path it keeps, with the section open where
// the last purge left its log.
constexpr std::string_view kVersion2 = R"sql(
ALTER TABLE logs RENAME TO logs_by_path;
CREATE TABLE logs (
  id INTEGER PRIMARY KEY,
  log TEXT NOT NULL,
  section_header TEXT NOT NULL,
  prefix_length INTEGER NOT NULL,
  prefix_hash INTEGER NOT NULL,
  offset INTEGER NOT NULL,
  rest_prefix_length INTEGER,
  rest_prefix_hash INTEGER,
  rest_offset INTEGER
);
INSERT INTO logs (log, section_header, prefix_length, prefix_hash, offset,
                  rest_prefix_length, rest_prefix_hash, rest_offset)
  SELECT log, section_header, prefix_length, prefix_hash, offset,
         rest_prefix_length, rest_prefix_hash, rest_offset FROM logs_by_path;
DROP TABLE logs_by_path;
CREATE TABLE board (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  status_path TEXT NOT NULL,
  open_section TEXT NOT NULL
);
)sql";

// Version 3: the bases of the board the last run left out of its report,
// so a look at the history can tell a skipped base, or one of a type not
// selected, from a name that is no base of the board. Empty until the
// first run of this version.
constexpr std::string_view kVersion3 = R"sql(
CREATE TABLE left_out (
  board_number INTEGER PRIMARY KEY,
  file_name TEXT NOT NULL,
  type TEXT NOT NULL,
  name TEXT NOT NULL,
  reason TEXT NOT NULL
);
)sql";

// Step k takes a ledger of version k - 1 to version k.
constexpr std::array<std::string_view, kLedgerVersion> kSteps = {kVersion1, kVersion2, kVersion3};

// Version 1 kept a log's path in the board's code page; every other text
// is UTF-8.
void logPathsToUtf8(Database& db) {
  std::vector<std::pair<std::int64_t, std::string>> paths;
  Statement rows(db, "SELECT id, log FROM logs");
  while (rows.step()) paths.emplace_back(rows.integer(0), utf8FromCp437(rows.text(1)));
  Statement update(db, "UPDATE logs SET log = ? WHERE id = ?");
  for (const auto& [id, path] : paths) update.bind(1, path).bind(2, id).run();
}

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
    if (version == 1) logPathsToUtf8(db);
  }
  db.exec("PRAGMA application_id = " + std::to_string(kLedgerApplicationId));
  db.exec("PRAGMA user_version = " + std::to_string(kLedgerVersion));
}

}  // namespace qv::history
