#include "history/ledger_views.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/messages.h"
#include "history/ledger_schema.h"
#include "history/sqlite_db.h"
#include "platform/host_output.h"

namespace qv::history {
namespace {

// How long a look waits for a run that is adding to the ledger.
constexpr int kReadWaitMillis = 10'000;

[[noreturn]] void nothingYet(Console& console, const std::string& path) {
  console.line("No traffic history in " + path + " yet.");
  console.line();
  endRun(ExitCode::Aborted);
}

}  // namespace

LedgerReader::LedgerReader(Console& console, const std::string& databasePath) : console_(console), path_(databasePath) {
  if (!platform::hostFileExists(databasePath)) nothingYet(console, databasePath);
  try {
    db_ = std::make_unique<Database>(databasePath, Access::ReadOnly, kReadWaitMillis);
    const LedgerState state = ledgerState(*db_);
    if (state == LedgerState::Empty) nothingYet(console, databasePath);
    if (state != LedgerState::Current) {
      exitHistoryError(console, "reading", databasePath, "not a Quorvex traffic history of this version");
    }
    if (db_->queryInt("SELECT count(*) FROM runs") == 0) nothingYet(console, databasePath);
  } catch (const DatabaseError& error) {
    fail(error.what());
  }
}

LedgerReader::~LedgerReader() = default;

void LedgerReader::fail(const char* reason) { exitHistoryError(console_, "reading", path_, reason); }

LastDays readLastDays(LedgerReader& ledger, int count) {
  LastDays result;
  try {
    Statement days(ledger.database(),
                   "SELECT DISTINCT day FROM traffic WHERE day <> '' AND (inbound <> 0 OR outbound <> 0)"
                   " ORDER BY day DESC LIMIT ?");
    days.bind(1, std::int64_t{count});
    while (days.step()) result.days.push_back(days.text(0));
    std::reverse(result.days.begin(), result.days.end());
    if (result.days.empty()) return result;
    std::map<std::string, NameDays> names;
    Statement rows(ledger.database(),
                   "SELECT day, name, inbound, outbound FROM traffic WHERE day BETWEEN ? AND ?"
                   " AND (inbound <> 0 OR outbound <> 0)");
    rows.bind(1, result.days.front()).bind(2, result.days.back());
    while (rows.step()) {
      const std::string day = rows.text(0);
      const auto at = std::lower_bound(result.days.begin(), result.days.end(), day);
      NameDays& name = names[rows.text(1)];
      name.days.resize(result.days.size());
      BaseCounts& counts = name.days[static_cast<std::size_t>(at - result.days.begin())];
      counts.inbound += rows.integer(2);
      counts.outbound += rows.integer(3);
      name.total.inbound += rows.integer(2);
      name.total.outbound += rows.integer(3);
    }
    for (auto& [text, name] : names) {
      name.name = text;
      result.names.push_back(std::move(name));
    }
  } catch (const DatabaseError& error) {
    ledger.fail(error.what());
  }
  return result;
}

std::vector<NameTotal> readTotals(LedgerReader& ledger, const std::string& since, const std::string& until) {
  std::vector<NameTotal> result;
  try {
    const bool bounded = !since.empty() || !until.empty();
    Statement rows(ledger.database(),
                   "SELECT name, sum(inbound), sum(outbound) FROM traffic"
                   " WHERE (?1 = 0 OR (day <> '' AND day >= ?2 AND (?3 = '' OR day <= ?3)))"
                   " GROUP BY name HAVING sum(inbound) <> 0 OR sum(outbound) <> 0 ORDER BY name");
    rows.bind(1, std::int64_t{bounded ? 1 : 0}).bind(2, since).bind(3, until);
    while (rows.step()) result.push_back({rows.text(0), {rows.integer(1), rows.integer(2)}});
  } catch (const DatabaseError& error) {
    ledger.fail(error.what());
  }
  return result;
}

std::vector<NameTotal> readUndated(LedgerReader& ledger) {
  std::vector<NameTotal> result;
  try {
    Statement rows(ledger.database(),
                   "SELECT name, inbound, outbound FROM traffic WHERE day = '' AND (inbound <> 0 OR outbound <> 0)"
                   " ORDER BY name");
    while (rows.step()) result.push_back({rows.text(0), {rows.integer(1), rows.integer(2)}});
  } catch (const DatabaseError& error) {
    ledger.fail(error.what());
  }
  return result;
}

std::vector<BaseLastTraffic> readLastTraffic(LedgerReader& ledger) {
  std::vector<BaseLastTraffic> result;
  try {
    // One pass over the traffic for every name's last day each way.
    std::map<std::string, std::pair<std::string, std::string>> last;
    Statement days(ledger.database(),
                   "SELECT name, max(CASE WHEN inbound <> 0 THEN day END), max(CASE WHEN outbound <> 0 THEN day END)"
                   " FROM traffic WHERE day <> '' GROUP BY name");
    while (days.step()) last[days.text(0)] = {days.text(1), days.text(2)};
    Statement bases(ledger.database(), "SELECT board_number, file_name, type, name FROM bases ORDER BY entry");
    while (bases.step()) {
      BaseLastTraffic base{static_cast<long>(bases.integer(0)), bases.text(1), bases.text(2), bases.text(3), {}, {}};
      if (const auto found = last.find(base.fileName); found != last.end()) {
        base.lastInbound = found->second.first;
        base.lastOutbound = found->second.second;
      }
      result.push_back(std::move(base));
    }
  } catch (const DatabaseError& error) {
    ledger.fail(error.what());
  }
  return result;
}

}  // namespace qv::history
