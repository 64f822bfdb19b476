// The ledger's database engine, SQLite, behind three small handles: the
// database, a prepared statement and a transaction. Each frees what it holds
// when dropped, and every failure becomes a DatabaseError, so the ledger's
// code reads as bookkeeping and never as return codes.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace qv::history {

// A database operation failed; what() holds SQLite's own words.
class DatabaseError : public std::runtime_error {
 public:
  explicit DatabaseError(const std::string& what) : std::runtime_error(what) {}
};

enum class Access {
  Write,  // read and write, the file created when missing
  // The file must exist, and nothing is written to it; a journal a killed
  // run left is still rolled back, so a look sees the last committed state.
  ReadOnly,
};

class Database {
 public:
  // Opens the database file at hostPath. Waits up to busyMillis for another
  // run's lock.
  Database(const std::string& hostPath, Access access, int busyMillis);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Runs statements that take no values and give no rows.
  void exec(std::string_view sql);
  // The single integer a statement such as "PRAGMA user_version" gives.
  std::int64_t queryInt(std::string_view sql);

  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(Database& db, std::string_view sql);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Values for the placeholders, numbered from 1.
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::string_view text);
  // Takes the next row: false when there is none. Runs the statement on the
  // first call.
  bool step();
  // Runs a statement that gives no rows, then makes it ready to run again.
  void run();
  // Makes it ready to run again, its values kept until bound anew.
  void reset();

  std::int64_t integer(int column) const;
  std::string text(int column) const;
  bool isNull(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE: takes the write lock at once, so two runs never both read
// the same state and then both write. Rolled back when dropped uncommitted.
class Transaction {
 public:
  explicit Transaction(Database& db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  void commit();

 private:
  Database& db_;
  bool open_ = true;
};

}  // namespace qv::history
