/*
 * Answers the questions asked of a ledger with SQL over its runs, bases, left_out and traffic
 * tables. A LedgerReader opens the database read-only and goes on only with a current ledger that
 * holds at least one run; the free functions then borrow its connection. The days views pick rows
 * with kReadableDay and name their columns with periodOf, so they agree on what counts and where.
 * For them readDaysWithTraffic runs first: its ascending list gives readDayCells and
 * readDaysWidths their bounds. A DatabaseError in a read goes to fail, which ends the run.
 */
#include "history/ledger_views.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "core/messages.h"
#include "history/ledger_schema.h"
#include "history/sqlite_db.h"
#include "platform/host_output.h"

namespace qv::history {
namespace {

// How long a look waits for a run that is adding to the ledger.
constexpr int kReadWaitMillis = 10'000;

// A day the dated views can place: a text of the form YYYY-MM-DD that SQLite
// reads as that very day (not 2026-02-30, which date() alone passes as it is
// and a reckoning from it turns into March; not a number, not a blob).
constexpr const char* kReadableDay =
    "(typeof(day) = 'text' AND day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'"
    " AND date(day, '+0 days') IS day)";

// The period a row's day falls in, as SQL: the day, its ISO week (that of
// its Thursday: the Monday before or on it, and three days on) or its month.
std::string periodOf(Period period) {
  switch (period) {
    case Period::Week: {
      // %w counts from Sunday as 0, so (%w + 6) % 7 is the number of days since Monday. For Friday
      // 2027-01-01 that is 4: back to 2026-12-28, then three days on to Thursday 2026-12-31.
      const std::string thursday = "date(day, '-' || ((strftime('%w', day) + 6) % 7) || ' days', '+3 days')";
      // Year and week both come from the Thursday, or early January could get the wrong year:
      // 2026-12-31 is day 365, (365 - 1) / 7 + 1 is 53 in whole numbers, and the text is 2026-W53.
      // Two digits keep W09 before W10 in text order.
      return "printf('%s-W%02d', strftime('%Y', " + thursday + "), (strftime('%j', " + thursday + ") - 1) / 7 + 1)";
    }
    case Period::Month:
      return "substr(day, 1, 7)";
    case Period::Day:
      break;
  }
  return "day";
}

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
    // Asked only once the state is Current, since a database in another state need not have a runs
    // table.
    if (db_->queryInt("SELECT count(*) FROM runs") == 0) nothingYet(console, databasePath);
  } catch (const DatabaseError& error) {
    fail(error.what());
  }
}

// Defined here, where Database is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
LedgerReader::~LedgerReader() = default;

void LedgerReader::fail(const char* reason) { exitHistoryError(console_, "reading", path_, reason); }

BoardNames::BoardNames(LedgerReader& ledger) {
  try {
    // The reported bases go in first because add keeps the first entry of a file name: one that is
    // also in left_out stays OnTheBoard.
    Statement reported(ledger.database(), "SELECT file_name, name FROM bases ORDER BY entry");
    while (reported.step()) add(reported.text(0), {reported.text(1), BaseStanding::OnTheBoard});
    Statement leftOut(ledger.database(), "SELECT file_name, name, reason FROM left_out ORDER BY board_number");
    while (leftOut.step()) {
      // A reason edited into another word still names a base of the board.
      add(leftOut.text(0), {leftOut.text(1), standingOf(leftOut.text(2)).value_or(BaseStanding::TypeNotSelected)});
    }
  } catch (const DatabaseError& error) {
    ledger.fail(error.what());
  }
}

NameOnBoard BoardNames::find(const std::string& fileName) const {
  const auto found = bases_.find(fileName);
  return found == bases_.end() ? NameOnBoard{} : found->second;
}

std::int64_t unreadableDays(LedgerReader& ledger) {
  std::int64_t count = 0;
  try {
    // The IS in kReadableDay matters under NOT: for 2026-13-01 date() gives NULL, which IS turns
    // into false and NOT into true, so the row is counted. With = the condition would be NULL and
    // the row missed.
    count =
        ledger.database().queryInt(std::string("SELECT count(*) FROM traffic WHERE day <> '' AND NOT ") + kReadableDay);
  } catch (const DatabaseError& error) {
    ledger.fail(error.what());
  }
  return count;
}

std::vector<std::string> readDaysWithTraffic(LedgerReader& ledger, int count, Period period) {
  std::vector<std::string> days;
  try {
    // DISTINCT works on the period texts, so the limit counts periods, not rows. Descending order
    // makes it keep the newest: with traffic on the 1st, 3rd and 4th and a count of 2, the 4th and
    // 3rd come back.
    Statement rows(ledger.database(), "SELECT DISTINCT " + periodOf(period) + " FROM traffic WHERE " + kReadableDay +
                                          " AND (inbound <> 0 OR outbound <> 0) ORDER BY 1 DESC LIMIT ?");
    rows.bind(1, std::int64_t{count});
    while (rows.step()) days.push_back(rows.text(0));
    // Ascending order is required later: readDayCells searches the list by halves and takes its
    // ends as the bounds of its query.
    std::reverse(days.begin(), days.end());
  } catch (const DatabaseError& error) {
    ledger.fail(error.what());
  }
  return days;
}

void readDayCells(LedgerReader& ledger, const std::vector<std::string>& days, CellOrder order,
                  const std::function<void(const DayCell&)>& each, Period period) {
  if (days.empty()) return;
  try {
    const std::string sortedBy = order == CellOrder::NameThenDay ? "1, 2" : "2, 1";
    // A day's row is its cell; a week's or month's cell sums its days'.
    const std::string query =
        period == Period::Day
            ? std::string("SELECT name, day, inbound, outbound FROM traffic WHERE ") + kReadableDay +
                  " AND day BETWEEN ?1 AND ?2 AND (inbound <> 0 OR outbound <> 0) ORDER BY " + sortedBy
            : "SELECT name, " + periodOf(period) + ", sum(inbound), sum(outbound) FROM traffic WHERE " + kReadableDay +
                  " AND (inbound <> 0 OR outbound <> 0) AND " + periodOf(period) +
                  " BETWEEN ?1 AND ?2 GROUP BY 1, 2 ORDER BY " + sortedBy;
    Statement rows(ledger.database(), query);
    rows.bind(1, days.front()).bind(2, days.back());
    // One cell serves all the rows, so each must copy whatever it wants to keep after it returns.
    DayCell cell;
    while (rows.step()) {
      const std::string day = rows.text(1);
      // The query knows only the ends of the view, so gaps are settled here. With days 2026-03-01
      // and 2026-03-04, a row of 2026-03-04 gets index 1, while one of 2026-03-02 stops at
      // 2026-03-04, differs from it and is skipped.
      const auto at = std::lower_bound(days.begin(), days.end(), day);
      if (at == days.end() || *at != day) continue;  // not a day of the view
      cell.name = rows.text(0);
      cell.day = static_cast<std::size_t>(at - days.begin());
      cell.counts = {rows.integer(2), rows.integer(3)};
      each(cell);
    }
  } catch (const DatabaseError& error) {
    ledger.fail(error.what());
  }
}

DaysWidths readDaysWidths(LedgerReader& ledger, const std::vector<std::string>& days, Period period) {
  DaysWidths widths;
  if (days.empty()) return widths;
  try {
    // The view's days are every day with traffic from its first to its last.
    const std::string key = periodOf(period);
    // Both halves of each query below use this text. A numbered parameter stands for the same
    // value wherever it recurs, so one pair of bindings is enough.
    const std::string cells = std::string(" FROM traffic WHERE ") + kReadableDay + " AND " + key +
                              " BETWEEN ?1 AND ?2 AND (inbound <> 0 OR outbound <> 0)";
    // The first half measures each name in each period, the second each period's sum over the
    // names. Sums of 12 and 345 make 12/345, a width of 6.
    Statement cell(ledger.database(), "SELECT max(w) FROM (SELECT length(sum(inbound) || '/' || sum(outbound)) AS w" +
                                          cells + " GROUP BY name, " + key +
                                          " UNION ALL SELECT length(sum(inbound) || '/' || sum(outbound))" + cells +
                                          " GROUP BY " + key + ")");
    cell.bind(1, days.front()).bind(2, days.back());
    // max over no rows still returns a row, holding NULL; the width then stays 0.
    if (cell.step() && !cell.isNull(0)) widths.cell = static_cast<std::size_t>(cell.integer(0));
    // Without a GROUP BY, the second half measures the grand total of the view.
    Statement total(ledger.database(), "SELECT max(w) FROM (SELECT length(sum(inbound) || '/' || sum(outbound)) AS w" +
                                           cells +
                                           " GROUP BY name UNION ALL SELECT length(sum(inbound) || '/' || "
                                           "sum(outbound))" +
                                           cells + ")");
    total.bind(1, days.front()).bind(2, days.back());
    if (total.step() && !total.isNull(0)) widths.total = static_cast<std::size_t>(total.integer(0));
  } catch (const DatabaseError& error) {
    ledger.fail(error.what());
  }
  return widths;
}

LastDays readLastDays(LedgerReader& ledger, int count) {
  LastDays result;
  result.days = readDaysWithTraffic(ledger, count);
  // NameThenDay brings all cells of a name together, so comparing with the last entry is enough to
  // tell a new name; the other order would split a name over several entries.
  readDayCells(ledger, result.days, CellOrder::NameThenDay, [&](const DayCell& cell) {
    if (result.names.empty() || result.names.back().name != cell.name) {
      result.names.push_back({cell.name, std::vector<BaseCounts>(result.days.size()), {}});
    }
    NameDays& name = result.names.back();
    name.days[cell.day].inbound += cell.counts.inbound;
    name.days[cell.day].outbound += cell.counts.outbound;
    name.total.inbound += cell.counts.inbound;
    name.total.outbound += cell.counts.outbound;
  });
  return result;
}

std::vector<NameTotal> readTotals(LedgerReader& ledger, const std::string& since, const std::string& until) {
  std::vector<NameTotal> result;
  try {
    // With a bound on either side, undated and unreadable rows drop out; with none, the WHERE lets
    // every row through and they count in the sums.
    const bool bounded = !since.empty() || !until.empty();
    // A day of the period with traffic each way (dated, so undated rows
    // count only in the sums).
    const std::string dated = std::string("(") + kReadableDay + " AND ";
    const std::string in = dated + "inbound <> 0)";
    const std::string out = dated + "outbound <> 0)";
    // A CASE without ELSE gives NULL, which min, max and count pass over, so rows that do not
    // qualify leave the dates alone. An empty ?2 sorts before every day and bounds nothing, but an
    // empty ?3 would shut out every day, hence its own test.
    Statement rows(ledger.database(),
                   "SELECT name, sum(inbound), sum(outbound), min(CASE WHEN " + in + " THEN day END), max(CASE WHEN " +
                       in + " THEN day END), min(CASE WHEN " + out + " THEN day END), max(CASE WHEN " + out +
                       " THEN day END), count(DISTINCT CASE WHEN " + in + " OR " + out +
                       " THEN day END) FROM traffic"
                       " WHERE (?1 = 0 OR (" +
                       std::string(kReadableDay) +
                       " AND day >= ?2 AND (?3 = '' OR day <= ?3)))"
                       " GROUP BY name HAVING sum(inbound) <> 0 OR sum(outbound) <> 0 ORDER BY name");
    rows.bind(1, std::int64_t{bounded ? 1 : 0}).bind(2, since).bind(3, until);
    while (rows.step()) {
      result.push_back({rows.text(0),
                        {rows.integer(1), rows.integer(2)},
                        rows.text(3),
                        rows.text(4),
                        rows.text(5),
                        rows.text(6),
                        rows.integer(7)});
    }
  } catch (const DatabaseError& error) {
    ledger.fail(error.what());
  }
  return result;
}

std::vector<NameTotal> readUndated(LedgerReader& ledger) {
  std::vector<NameTotal> result;
  try {
    // Only the empty day is taken: a text that is no real day belongs neither here nor in the
    // dated views.
    Statement rows(ledger.database(),
                   "SELECT name, inbound, outbound FROM traffic WHERE day = '' AND (inbound <> 0 OR outbound <> 0)"
                   " ORDER BY name");
    while (rows.step()) {
      NameTotal name;
      name.name = rows.text(0);
      name.counts = {rows.integer(1), rows.integer(2)};
      result.push_back(std::move(name));
    }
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
                   " FROM traffic WHERE " +
                       std::string(kReadableDay) + " GROUP BY name");
    while (days.step()) last[days.text(0)] = {days.text(1), days.text(2)};
    Statement bases(ledger.database(), "SELECT board_number, file_name, type, name FROM bases ORDER BY entry");
    while (bases.step()) {
      BaseLastTraffic base{static_cast<long>(bases.integer(0)), bases.text(1), bases.text(2), bases.text(3), {}, {}};
      // The name in traffic is matched with file_name in bases. A base without readable days of
      // traffic keeps both dates empty, and a traffic name with no row in bases is not reported.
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
