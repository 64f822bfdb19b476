// What the ledger holds, read for a look at it: the last days with
// traffic, totals over a period, and when each base last had traffic.
// Reading writes nothing and touches neither the board nor the log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// The last count days that had traffic, each name's counts on them.
LastDays readLastDays(LedgerReader& ledger, int count);

struct NameTotal {
  std::string name;
  BaseCounts counts;
};

// Each name's traffic from since to until (YYYY-MM-DD, inclusive; "" for no
// bound), by name. Without bounds, days no header dated count too.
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
