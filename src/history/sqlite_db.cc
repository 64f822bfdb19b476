#include "history/sqlite_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>

namespace qv::history {
namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view doing) {
  std::string what(doing);
  what += ": ";
  what += db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  throw DatabaseError(what);
}

int length(std::string_view text) { return static_cast<int>(text.size()); }

// What a failed statement is called in its message: its words up to its
// first parenthesis, at most 40 characters (a statement that writes many
// rows at once is long).
std::string_view shortSql(sqlite3_stmt* statement) {
  std::string_view sql = sqlite3_sql(statement);
  sql = sql.substr(0, std::min(sql.find('('), std::size_t{40}));
  while (!sql.empty() && sql.back() == ' ') sql.remove_suffix(1);
  return sql;
}

}  // namespace

// A connection is used by one thread only, so it needs no locks of its own
// (NOMUTEX); other runs are kept apart by the database file's locks.
Database::Database(const std::string& hostPath, Access access, int busyMillis) {
  // Nothing here reads SQLite's memory statistics; keeping them takes a
  // lock on every allocation, which a ledger filled by a long log feels.
  static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)configured;
  const int flags = SQLITE_OPEN_READWRITE | (access == Access::Write ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOFOLLOW |
                    SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(hostPath.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string what = std::string("open: ") + (db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError(what);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyMillis);
  if (access == Access::ReadOnly &&
      sqlite3_exec(db_, "PRAGMA query_only = 1", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string what = std::string("open: ") + sqlite3_errmsg(db_);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError(what);
  }
}

Database::~Database() { sqlite3_close(db_); }

void Database::exec(std::string_view sql) {
  if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(db_, sql);
}

std::int64_t Database::queryInt(std::string_view sql) {
  Statement statement(*this, sql);
  if (!statement.step()) throw DatabaseError(std::string(sql) + ": no row");
  return statement.integer(0);
}

Statement::Statement(Database& db, std::string_view sql) : db_(db.handle()) {
  if (sqlite3_prepare_v2(db_, sql.data(), length(sql), &stmt_, nullptr) != SQLITE_OK) fail(db_, sql);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  if (sqlite3_bind_text(stmt_, index, text.data(), length(text), SQLITE_TRANSIENT) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

bool Statement::step() {
  const int result = sqlite3_step(stmt_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  fail(db_, shortSql(stmt_));
}

void Statement::run() {
  while (step()) {
  }
  reset();
}

void Statement::reset() { sqlite3_reset(stmt_); }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  // An uncommitted run leaves the database as it found it.
  if (open_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  db_.exec("COMMIT");
  open_ = false;
}

}  // namespace qv::history
