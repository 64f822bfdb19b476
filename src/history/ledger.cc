#include "history/ledger.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "bbs/base_standing.h"
#include "bbs/board_records.h"
#include "core/mail_date.h"
#include "core/messages.h"
#include "history/ledger_schema.h"
#include "history/log_pass.h"
#include "history/log_position.h"
#include "history/sqlite_db.h"
#include "log/day_book.h"
#include "platform/host_file.h"
#include "text/cp437.h"
#include "text/text_reader.h"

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

// The traffic rows a run adds, written many to a statement: SQLite's work
// per statement, not per row, is most of what a row costs.
class TrafficRows {
 public:
  explicit TrafficRows(Database& db) : one_(db, upsert(1)), many_(db, upsert(kBatch)) {}

  void add(const std::string& day, std::string_view name, const BaseCounts& counts) {
    pending_.push_back({day, utf8FromCp437(name), counts});
    if (pending_.size() == kBatch) write();
  }

  // Writes the rows not yet written.
  void write() {
    std::size_t first = 0;
    if (pending_.size() == kBatch) {
      run(many_, first, kBatch);
      first = kBatch;
    }
    for (; first < pending_.size(); ++first) run(one_, first, 1);
    pending_.clear();
  }

  // Forgets the rows not yet written.
  void drop() { pending_.clear(); }

 private:
  static constexpr std::size_t kBatch = 64;

  static std::string upsert(std::size_t rows) {
    std::string sql = "INSERT INTO traffic (day, name, inbound, outbound) VALUES (?, ?, ?, ?)";
    for (std::size_t i = 1; i < rows; ++i) sql += ", (?, ?, ?, ?)";
    return sql +
           " ON CONFLICT (day, name) DO UPDATE SET inbound = inbound + excluded.inbound,"
           " outbound = outbound + excluded.outbound";
  }

  struct Row {
    std::string day;
    std::string name;
    BaseCounts counts;
  };

  // Runs statement on the rows pending from first on.
  void run(Statement& statement, std::size_t first, std::size_t rows) {
    for (std::size_t i = 0; i < rows; ++i) {
      const Row& row = pending_[first + i];
      const int at = static_cast<int>(4 * i);
      statement.bind(at + 1, row.day).bind(at + 2, row.name).bind(at + 3, row.counts.inbound);
      statement.bind(at + 4, row.counts.outbound);
    }
    statement.run();
  }

  Statement one_;
  Statement many_;
  std::vector<Row> pending_;
};

class SqliteLedgerRun final : public LedgerRun {
 public:
  SqliteLedgerRun(const platform::FileSystem& fs, const std::string& databasePath, std::string logPath,
                  std::string statusPath, const BaseTable& board)
      : fs_(fs),
        databasePath_(databasePath),
        db_(databasePath, Access::Write, kLedgerWaitMillis),
        logPath_(std::move(logPath)),
        statusPath_(std::move(statusPath)),
        indexed_(withOutsideBases(board)),
        tapBook_(indexed_, HeaderDate{}, [this](const std::string& day, const SectionCounts& counts) {
          // Called by the scan, which knows nothing of the ledger: the first
          // failure is kept for addLog to report, and nothing more written.
          if (!tapFailure_.empty()) return;
          try {
            addSection(day, counts);
          } catch (const DatabaseError& error) {
            tapFailure_ = error.what();
          }
        }) {}

  enum class Opened { Ok, NotALedger, OtherBoard };

  // Takes the write lock, brings the layout up to date and makes sure the
  // ledger is this board's (a new one becomes it).
  Opened open() {
    transaction_.emplace(db_);
    const LedgerState state = ledgerState(db_);
    if (state == LedgerState::Foreign || state == LedgerState::Newer) return Opened::NotALedger;
    if (state != LedgerState::Current) migrateLedger(db_);
    if (!ownsBoard()) return Opened::OtherBoard;
    rows_.emplace(db_);
    // What the tap adds can be taken back, should the window turn out not
    // to be what the ledger lacks.
    db_.exec("SAVEPOINT tap");
    return Opened::Ok;
  }

  PartsInOrder& tap() override { return tapBook_; }
  bool sharedWindow() const override { return shared_; }

  void addLog(Console& console, const ScanResult* scan) override {
    // Opened only now, so that a log that is missing or unreadable is
    // reported by the scan first, as without a history.
    log_ = fs_.openRead(logPath_);
    requireIo(console, log_.isOpen(), "opening", logPath_);
    try {
      const std::int64_t length = log_.size();
      if (length < 0) throw LogUnreadable{};
      const std::uint64_t size = unstored(length);
      findStart(size);
      tapBook_.flush();
      if (!tapFailure_.empty()) throw DatabaseError(tapFailure_);
      shared_ = scan != nullptr && addShared(*scan, size);
      if (!shared_) {
        rows_->drop();
        db_.exec("ROLLBACK TO tap");
        pass_ = passOverLogQuickly(log_, start_, size, section_, sink(), indexed_);
        if (pass_.failed) throw LogUnreadable{};
      }
      rows_->write();
      db_.exec("RELEASE tap");
    } catch (const DatabaseError& error) {
      exitHistoryError(console, "writing", databasePath_, error.what());
    } catch (const LogUnreadable&) {
      requireIo(console, false, "reading", logPath_);
    }
  }

  void noteRun(Console& console, const BaseTable& bases, const ReportPeriod& period, const std::string& when) override {
    try {
      writeRunRows(bases, period, when);
    } catch (const DatabaseError& error) {
      exitHistoryError(console, "writing", databasePath_, error.what());
    }
  }

  void commit(Console& console, std::uint64_t purgedTo) override {
    try {
      savePosition(purgedTo);
      transaction_->commit();
    } catch (const DatabaseError& error) {
      exitHistoryError(console, "writing", databasePath_, error.what());
    }
    printHistoryAdded(console, pass_.lines, bytesAdded(), databasePath_);
  }

  std::uint64_t bytesAdded() const override { return pass_.end - start_; }

  // The STATUS.DAT path of the board the ledger belongs to.
  const std::string& ownerPath() const { return ownerPath_; }

 private:
  // True when the ledger belongs to the board read from statusPath_; a
  // ledger of no board yet becomes its.
  bool ownsBoard() {
    Statement find(db_, "SELECT status_path, open_section FROM board WHERE id = 1");
    if (!find.step()) {
      Statement claim(db_, "INSERT INTO board (id, status_path, open_section) VALUES (1, ?, '')");
      claim.bind(1, statusPath_).run();
      return true;
    }
    ownerPath_ = find.text(0);
    openSection_ = find.text(1);
    return ownerPath_ == statusPath_;
  }

  void writeRunRows(const BaseTable& bases, const ReportPeriod& period, const std::string& when) {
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
    db_.exec("DELETE FROM left_out");
    Statement leftOut(db_, "INSERT INTO left_out (board_number, file_name, type, name, reason) VALUES (?, ?, ?, ?, ?)");
    for (const UnselectedBase& b : bases.unselected) {
      leftOut.bind(1, std::int64_t{b.boardNumber})
          .bind(2, utf8FromCp437(b.fileName.view()))
          .bind(3, baseTypeName(b.baseType))
          .bind(4, utf8FromCp437(b.plainName))
          .bind(5, standingWord(b.skipped ? BaseStanding::Skipped : BaseStanding::TypeNotSelected))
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

  // Where the ledger last stopped in the log, size bytes long now, and the
  // section open there; the log's start when it knows no log that begins
  // as this one does. Every log it knows is tried, whatever its path: the
  // one it added the most of applies.
  void findStart(std::uint64_t size) {
    const LogStart logStart(log_, size);
    if (!logStart.ok()) throw LogUnreadable{};
    Statement find(db_,
                   "SELECT id, section_header, prefix_length, prefix_hash, offset,"
                   " rest_prefix_length, rest_prefix_hash, rest_offset FROM logs");
    std::string header;
    while (find.step()) {
      LogPosition position;
      position.whole = {unstored(find.integer(2)), unstored(find.integer(3)), unstored(find.integer(4))};
      if (!find.isNull(5)) {
        position.rest = LogIdentity{unstored(find.integer(5)), unstored(find.integer(6)), unstored(find.integer(7))};
      }
      const std::uint64_t offset = logStart.resumeOffset(position);
      if (offset <= start_) continue;
      start_ = offset;
      row_ = find.integer(0);
      header = find.text(1);
      // The log as it was before a /P run's purge, which has not happened
      // yet (it may come while this run goes on, or have failed): the rest
      // that purge keeps starts where it did, and must be known again when
      // it comes.
      pendingPurgeFrom_ =
          position.rest && logStart.matches(position.whole) ? position.whole.offset - position.rest->offset : 0;
    }
    // A log the ledger does not know goes on from where the last purge
    // left the mail run: the lines the mailer writes after a /P run, before
    // the new log's first header, belong to the section open there.
    section_ = decodeHeader(start_ != 0 ? header : openSection_);
    pass_ = {.end = start_, .lines = 0, .section = section_, .failed = false};
  }

  void addSection(const std::string& day, const SectionCounts& counts) {
    for (const auto& [name, base] : counts) rows_->add(day, name, base);
  }

  SectionSink sink() {
    return [this](const std::string& day, const SectionCounts& counts) { addSection(day, counts); };
  }

  // Adds the log taking the window's lines from the tap: true when they
  // are exactly lines the ledger lacks, every one whole, in the log the
  // ledger reads. The lines around them are read anew.
  bool addShared(const ScanResult& scan, std::uint64_t size) {
    const WindowSpan& span = scan.span;
    if (!span.scanned || span.file != log_.id() || start_ > span.from || span.from > size) return false;
    // The lines before the window, its opening header among them, must end
    // where the window starts, in the section it opened.
    const PassResult before = passOverLogQuickly(log_, start_, span.from, section_, sink(), indexed_);
    if (before.failed) throw LogUnreadable{};
    if (before.end != span.from || encodeHeader(before.section) != encodeHeader(scan.period.start)) return false;
    const std::uint64_t unread = scan.log.unreadFrom;
    const HeaderDate& section = tapBook_.section();
    // A header past the TO date ended the window: it starts a line the
    // ledger reads anew.
    if (scan.end != WindowEnd::HeaderPastTo) {
      if (endsAtCtrlZ(unread)) {
        // The text ends there for the ledger too: the line the Ctrl-Z ends
        // was the window's last.
        if (unread > size) return false;
        pass_ = {.end = unread - 1, .lines = before.lines + span.lines, .section = section, .failed = false};
        return true;
      }
      // The window ran to the log's end: only when that end is a line end
      // (and the log has not grown a line since) were all its lines whole.
      const std::optional<std::uint64_t> lastEnd = afterLastLineEnd(log_, span.from, size);
      if (!lastEnd) throw LogUnreadable{};
      if (*lastEnd != unread) return false;
    }
    if (unread > size) return false;
    const PassResult after = passOverLogQuickly(log_, unread, size, section, sink(), indexed_);
    if (after.failed) throw LogUnreadable{};
    pass_ = {
        .end = after.end, .lines = before.lines + span.lines + after.lines, .section = after.section, .failed = false};
    return true;
  }

  // True when the byte before offset is a Ctrl-Z, at which the scan's text ended.
  bool endsAtCtrlZ(std::uint64_t offset) const {
    char byte = 0;
    return offset > 0 && log_.readAt(offset - 1, &byte, 1) == 1 && byte == TextReader::kEndOfText;
  }

  // Both identities the log can have when the next run comes: as it is,
  // and as the purge leaves it.
  void savePosition(std::uint64_t purgedTo) {
    const std::optional<LogIdentity> whole = identify(log_, 0, pass_.end);
    // A run that does not purge keeps knowing the rest an earlier run's
    // purge, still to come, leaves.
    const std::uint64_t keptFrom = purgedTo != 0 ? purgedTo : pendingPurgeFrom_;
    std::optional<LogIdentity> rest;
    if (keptFrom != 0) rest = identify(log_, keptFrom, pass_.end);
    if (!whole || (keptFrom != 0 && !rest)) throw DatabaseError("reading the log's beginning failed");
    // The log's row, or a new one for a log the ledger did not know; the
    // rest's columns stay NULL when no purge keeps a rest.
    Statement save(db_, row_ != 0
                            ? "UPDATE logs SET log = ?, section_header = ?, prefix_length = ?, prefix_hash = ?,"
                              " offset = ?, rest_prefix_length = ?, rest_prefix_hash = ?, rest_offset = ?"
                              " WHERE id = ?"
                            : "INSERT INTO logs (log, section_header, prefix_length, prefix_hash, offset,"
                              " rest_prefix_length, rest_prefix_hash, rest_offset) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (row_ != 0) save.bind(9, row_);
    save.bind(1, utf8FromCp437(logPath_))
        .bind(2, encodeHeader(pass_.section))
        .bind(3, stored(whole->prefixLength))
        .bind(4, stored(whole->prefixHash))
        .bind(5, stored(whole->offset));
    if (rest) save.bind(6, stored(rest->prefixLength)).bind(7, stored(rest->prefixHash)).bind(8, stored(rest->offset));
    save.run();
    if (purgedTo != 0) {
      Statement section(db_, "UPDATE board SET open_section = ? WHERE id = 1");
      section.bind(1, encodeHeader(pass_.section)).run();
    }
  }

  const platform::FileSystem& fs_;
  std::string databasePath_;
  Database db_;
  std::optional<Transaction> transaction_;
  std::string logPath_;
  std::string statusPath_;  // the host path of the board's STATUS.DAT
  std::string ownerPath_;   // the board the ledger belongs to, when it is another's
  std::string openSection_;
  platform::HostFile log_;
  BaseTable indexed_;  // the board's bases, by which the log is read
  SectionBook tapBook_;
  std::string tapFailure_;
  std::optional<TrafficRows> rows_;
  std::uint64_t start_ = 0;
  HeaderDate section_;
  PassResult pass_;
  bool shared_ = false;
  // Where the rest a /P run's pending purge keeps begins; 0 for none.
  std::uint64_t pendingPurgeFrom_ = 0;
  std::int64_t row_ = 0;  // the log's row in logs, 0 for a log the ledger does not know
};

}  // namespace

Outcome<std::unique_ptr<LedgerRun>> LedgerRun::begin(Console& console, const platform::FileSystem& fs,
                                                     const std::string& databasePath, std::string_view logPath,
                                                     std::string_view statusPath, const BaseTable& board) {
  std::unique_ptr<SqliteLedgerRun> run;
  SqliteLedgerRun::Opened opened = SqliteLedgerRun::Opened::Ok;
  try {
    run = std::make_unique<SqliteLedgerRun>(fs, databasePath, std::string(logPath), std::string(statusPath), board);
    opened = run->open();
  } catch (const DatabaseError& error) {
    exitHistoryError(console, run ? "writing" : "opening", databasePath, error.what());
  }
  if (opened == SqliteLedgerRun::Opened::NotALedger) {
    exitHistoryError(console, "opening", databasePath, "not a Quorvex traffic history");
  }
  if (opened == SqliteLedgerRun::Opened::OtherBoard) return otherBoardsHistory(console, databasePath, run->ownerPath());
  return std::unique_ptr<LedgerRun>(std::move(run));
}

}  // namespace qv::history
