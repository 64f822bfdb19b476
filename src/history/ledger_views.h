// What the ledger holds, read for a look at it: the last days with
// traffic, totals over a period, and when each base last had traffic.
// Reading writes nothing and touches neither the board nor the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bbs/base_standing.h"
#include "core/console.h"
#include "log/daily_traffic.h"

namespace qv::history {

class Database;

// A ledger opened for reading. A missing ledger, or one no run has added
// to yet, ends the run with Aborted; one that cannot be opened or read, or
// that is not this program's, with IoError.
class LedgerReader {
 public:
  LedgerReader(Console& console, const std::string& databasePath);
  LedgerReader(const LedgerReader&) = delete;
  LedgerReader& operator=(const LedgerReader&) = delete;
  ~LedgerReader();

  Database& database() { return *db_; }
  // A read failed: the message with reason, and the end of the run.
  [[noreturn]] void fail(const char* reason);

 private:
  Console& console_;
  std::string path_;
  std::unique_ptr<Database> db_;
};

// A name of the traffic as the last run saw the board: the base's name
// (UTF-8, without colour codes; "" for no base) and where it stands.
struct NameOnBoard {
  std::string name;
  BaseStanding standing = BaseStanding::NotOnTheBoard;
};

// The board's bases as the last run saw them, the reported ones and those
// it left out, by file name.
class BoardNames {
 public:
  BoardNames() = default;
  explicit BoardNames(LedgerReader& ledger);
  // The base of that file name; a name no base has is not on the board.
  NameOnBoard find(const std::string& fileName) const;
  void add(const std::string& fileName, NameOnBoard base) { bases_.emplace(fileName, std::move(base)); }

 private:
  std::map<std::string, NameOnBoard, std::less<>> bases_;
};

// A day a dated view can place is a text YYYY-MM-DD naming a real day.
// Rows whose day is another text (a hand edit) are left out of the dated
// views, as undated rows are; unreadableDays counts them.
std::int64_t unreadableDays(LedgerReader& ledger);

// What a column of the days views sums: a day (YYYY-MM-DD), an ISO week
// (2026-W51: Monday to Sunday, of the year its Thursday falls in) or a
// calendar month (2026-12). The texts sort as the periods follow.
enum class Period { Day, Week, Month };

// The last count days (weeks, months) that had traffic, oldest first.
std::vector<std::string> readDaysWithTraffic(LedgerReader& ledger, int count, Period period = Period::Day);

// One name's traffic on one of the days of a view.
struct DayCell {
  std::string name;
  std::size_t day = 0;  // its index among the view's days (weeks, months)
  BaseCounts counts;
};

enum class CellOrder { NameThenDay, DayThenName };

// Each name's traffic on each of days (from readDaysWithTraffic) that had
// any, one cell at a time in the order asked for: however many names and
// days the ledger holds, no more than one cell is held at once.
void readDayCells(LedgerReader& ledger, const std::vector<std::string>& days, CellOrder order,
                  const std::function<void(const DayCell&)>& each, Period period = Period::Day);

// The widest texts "inbound/outbound" of a days view, in characters: of a
// cell (a name on a day, or a day's total over the names) and of a total
// (a name's over the days, or all of it). A text view sizes its columns by
// them before its first row.
struct DaysWidths {
  std::size_t cell = 0;
  std::size_t total = 0;
};

DaysWidths readDaysWidths(LedgerReader& ledger, const std::vector<std::string>& days, Period period = Period::Day);

// One name's traffic on the days of a view, and over them all.
struct NameDays {
  std::string name;
  std::vector<BaseCounts> days;  // one per day of the view
  BaseCounts total;
};

struct LastDays {
  std::vector<std::string> days;  // YYYY-MM-DD, oldest first
  std::vector<NameDays> names;    // by name
};

// The last count days that had traffic, each name's counts on them, held
// whole: for a few days of a board's bases.
LastDays readLastDays(LedgerReader& ledger, int count);

struct NameTotal {
  std::string name;
  BaseCounts counts;
  // YYYY-MM-DD of its first and last dated day with traffic each way over
  // the period; "" for none.
  std::string firstInbound;
  std::string lastInbound;
  std::string firstOutbound;
  std::string lastOutbound;
  std::int64_t daysWithTraffic = 0;  // dated days with traffic either way
};

// Each name's traffic from since to until (YYYY-MM-DD, inclusive; "" for no
// bound), by name. Without bounds, days no header dated count too (in the
// counts; they have no day to be first, last or counted).
std::vector<NameTotal> readTotals(LedgerReader& ledger, const std::string& since, const std::string& until);

// Each name's traffic in sections whose header named no calendar day, by
// name: no view of days can place it.
std::vector<NameTotal> readUndated(LedgerReader& ledger);

// A base of the last run and the last day it had traffic each way.
struct BaseLastTraffic {
  long boardNumber = 0;
  std::string fileName;
  std::string type;
  std::string name;
  std::string lastInbound;   // YYYY-MM-DD; "" for never
  std::string lastOutbound;  // YYYY-MM-DD; "" for never
};

// The bases of the last run, in its order.
std::vector<BaseLastTraffic> readLastTraffic(LedgerReader& ledger);

}  // namespace qv::history
