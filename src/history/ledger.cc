#include "history/ledger.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "bbs/board_records.h"
#include "core/mail_date.h"
#include "core/messages.h"
#include "history/ledger_schema.h"
#include "history/log_pass.h"
#include "history/log_position.h"
#include "history/sqlite_db.h"
#include "platform/host_file.h"
#include "text/cp437.h"

namespace qv::history {
namespace {

// A header date's three texts, each written after its length, so texts of
// any bytes come back as they were.
std::string encodeHeader(const HeaderDate& date) {
  std::string text;
  for (std::string_view part : {date.day.view(), date.month.view(), date.year.view()}) {
    text += static_cast<char>('0' + part.size());
    text += part;
  }
  return text;
}

HeaderDate decodeHeader(std::string_view text) {
  HeaderDate date;
  ShortText<2>* parts[] = {&date.day, &date.month, &date.year};
  std::size_t at = 0;
  for (ShortText<2>* part : parts) {
    if (at >= text.size()) return HeaderDate{};
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(text[at] - '0'), 2);
    if (at + 1 + length > text.size()) return HeaderDate{};
    *part = text.substr(at + 1, length);
    at += 1 + length;
  }
  return date;
}

// The log could not be read to its end: nothing of the run counts.
struct LogUnreadable {};

std::int64_t stored(std::uint64_t value) { return static_cast<std::int64_t>(value); }
std::uint64_t unstored(std::int64_t value) { return static_cast<std::uint64_t>(value); }

class SqliteLedgerRun final : public LedgerRun {
 public:
  SqliteLedgerRun(const std::string& databasePath, std::string logPath, platform::HostFile log)
      : databasePath_(databasePath),
        db_(databasePath, Access::Write, kLedgerWaitMillis),
        logPath_(std::move(logPath)),
        log_(std::move(log)) {}

  // Takes the write lock, brings the layout up to date and adds the log.
  // False when the file is not a ledger of this program.
  bool open(const BaseTable& board) {
    transaction_.emplace(db_);
    const LedgerState state = ledgerState(db_);
    if (state == LedgerState::Foreign || state == LedgerState::Newer) return false;
    if (state != LedgerState::Current) migrateLedger(db_);
    addLog(board);
    return true;
  }

  void noteRun(const BaseTable& bases, const ReportPeriod& period, const std::string& when) override {
    db_.exec("DELETE FROM bases");
    Statement base(db_, "INSERT INTO bases (entry, board_number, file_name, type, name) VALUES (?, ?, ?, ?, ?)");
    std::int64_t entry = 0;
    for (const BaseEntry& b : bases.entries) {
      base.bind(1, ++entry)
          .bind(2, std::int64_t{b.boardNumber})
          .bind(3, utf8FromCp437(b.fileName.view()))
          .bind(4, baseTypeName(b.baseType))
          .bind(5, utf8FromCp437(b.plainName))
          .run();
    }
    Statement run(db_,
                  "INSERT INTO runs (at, log, bytes_added, lines_added, period_start, period_end)"
                  " VALUES (?, ?, ?, ?, ?, ?)");
    run.bind(1, when)
        .bind(2, utf8FromCp437(logPath_))
        .bind(3, stored(pass_.end - start_))
        .bind(4, stored(pass_.lines))
        .bind(5, isoDate(period.start.numbers()))
        .bind(6, isoDate(period.end.numbers()))
        .run();
  }

  void commit(Console& console, std::uint64_t purgedTo) override {
    try {
      savePosition(purgedTo);
      transaction_->commit();
    } catch (const DatabaseError& error) {
      exitHistoryError(console, "writing", databasePath_, error.what());
    }
  }

  std::uint64_t bytesAdded() const override { return pass_.end - start_; }
  std::uint64_t recordedEnd() const override { return pass_.end; }

 private:
  // The log from where the ledger last stopped in it, or from its start.
  void addLog(const BaseTable& board) {
    const std::int64_t size = log_.size();
    if (size < 0) throw LogUnreadable{};
    LogPosition position;
    HeaderDate section;
    Statement find(db_,
                   "SELECT section_header, prefix_length, prefix_hash, offset,"
                   " rest_prefix_length, rest_prefix_hash, rest_offset FROM logs WHERE log = ?");
    find.bind(1, logPath_);
    if (find.step()) {
      position.sectionHeader = find.text(0);
      position.whole = {unstored(find.integer(1)), unstored(find.integer(2)), unstored(find.integer(3))};
      if (!find.isNull(4)) {
        position.rest = LogIdentity{unstored(find.integer(4)), unstored(find.integer(5)), unstored(find.integer(6))};
      }
      start_ = resumeOffset(position, log_, unstored(size));
      if (start_ != 0) section = decodeHeader(position.sectionHeader);
    }
    Statement add(db_,
                  "INSERT INTO traffic (day, name, inbound, outbound) VALUES (?, ?, ?, ?)"
                  " ON CONFLICT (day, name) DO UPDATE SET inbound = inbound + excluded.inbound,"
                  " outbound = outbound + excluded.outbound");
    pass_ = passOverLogQuickly(
        log_, start_, unstored(size), section,
        [&](const std::string& day, const SectionCounts& counts) {
          for (const auto& [name, base] : counts) {
            add.bind(1, day).bind(2, utf8FromCp437(name)).bind(3, base.inbound).bind(4, base.outbound);
            add.run();
          }
        },
        board);
    if (pass_.failed) throw LogUnreadable{};
  }

  // Both identities the log can have when the next run comes: as it is,
  // and as the purge leaves it.
  void savePosition(std::uint64_t purgedTo) {
    const std::optional<LogIdentity> whole = identify(log_, 0, pass_.end);
    std::optional<LogIdentity> rest;
    if (purgedTo != 0) rest = identify(log_, purgedTo, pass_.end);
    if (!whole || (purgedTo != 0 && !rest)) throw DatabaseError("reading the log's beginning failed");
    Statement save(db_,
                   "INSERT OR REPLACE INTO logs (log, section_header, prefix_length, prefix_hash, offset,"
                   " rest_prefix_length, rest_prefix_hash, rest_offset) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    save.bind(1, logPath_)
        .bind(2, encodeHeader(pass_.section))
        .bind(3, stored(whole->prefixLength))
        .bind(4, stored(whole->prefixHash))
        .bind(5, stored(whole->offset));
    if (rest) save.bind(6, stored(rest->prefixLength)).bind(7, stored(rest->prefixHash)).bind(8, stored(rest->offset));
    save.run();
  }

  std::string databasePath_;
  Database db_;
  std::optional<Transaction> transaction_;
  std::string logPath_;
  platform::HostFile log_;
  std::uint64_t start_ = 0;
  PassResult pass_;
};

}  // namespace

std::unique_ptr<LedgerRun> LedgerRun::begin(Console& console, const platform::FileSystem& fs,
                                            const std::string& databasePath, std::string_view logPath,
                                            const BaseTable& board) {
  platform::HostFile log = fs.openRead(logPath);
  requireIo(console, log.isOpen(), "opening", logPath);
  std::unique_ptr<SqliteLedgerRun> run;
  try {
    run = std::make_unique<SqliteLedgerRun>(databasePath, std::string(logPath), std::move(log));
    if (!run->open(board)) exitHistoryError(console, "opening", databasePath, "not a Quorvex traffic history");
  } catch (const DatabaseError& error) {
    exitHistoryError(console, run ? "writing" : "opening", databasePath, error.what());
  } catch (const LogUnreadable&) {
    requireIo(console, false, "reading", logPath);
  }
  return run;
}

}  // namespace qv::history
