// The traffic ledger on whole runs of the built program: a month of nightly
// purging runs whose ledger holds exactly what the mail processor wrote,
// runs killed at random moments, a failed commit, the views' refusals, and
// the report and console unchanged by recording.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "history/sqlite_db.h"
#include "support/draw.h"
#include "support/e2e_board.h"
#include "support/emulation.h"
#include "support/log_builders.h"

namespace qv::test {
namespace {

using Traffic = std::map<std::pair<std::string, std::string>, std::pair<std::int64_t, std::int64_t>>;

// The ledger's traffic table, read as it is on disk.
Traffic ledgerTraffic(const std::string& db) {
  history::Database database(db, history::Access::Write, 5000);
  history::Statement rows(database, "SELECT day, name, inbound, outbound FROM traffic");
  Traffic traffic;
  while (rows.step()) traffic[{rows.text(0), rows.text(1)}] = {rows.integer(2), rows.integer(3)};
  return traffic;
}

std::string twoDigits(unsigned n) { return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

// A mail log's days as the mail processor writes them, with the counts it
// wrote kept beside.
class MailWriter {
 public:
  explicit MailWriter(std::uint64_t seed) : draw_(seed) {}

  // One or two mail runs on month/day/year, each a header and lines for
  // the board's names and others, with purge and other lines between.
  std::string day(unsigned month, unsigned day, unsigned year, unsigned lines) {
    static const char* kOther[] = {"NOSUCH", "fidosys", "LOST"};
    const std::string iso = "19" + twoDigits(year) + "-" + twoDigits(month) + "-" + twoDigits(day);
    std::string log;
    for (unsigned run = 0, runs = 1 + draw_.next(2); run < runs; ++run) {
      log += headerLine(month, day, year) + "\r\n  Scanning inbound packets\r\n";
      for (unsigned i = 0; i < lines; ++i) {
        const std::string name = draw_.next(10) == 0 ? draw_.pick(kOther) : "B" + std::to_string(draw_.next(40));
        const unsigned count = draw_.next(60);
        switch (draw_.next(5)) {
          case 0:
            log += "  Purge    (" + name + ") - 3 of 9 removed\r\n";
            break;
          case 1:
          case 2:
            log += "  Inbound  (" + name + ") - " + std::to_string(count) + " of 99 messages tossed\r\n";
            expected[{iso, name}].first += count;
            break;
          default:
            log += "  Outbound (" + name + "): " + std::to_string(count) + " of 99 messages exported\r\n";
            expected[{iso, name}].second += count;
        }
      }
    }
    return log;
  }

  Traffic expected;

 private:
  Draw draw_;
};

class HistoryRuns : public ::testing::Test {
 protected:
  HistoryRuns() {
    for (int i = 0; i < 40; ++i) board.addBase("Base " + std::to_string(i), "B" + std::to_string(i), kEchoMail);
  }
  std::string history() const { return "--history=" + db; }

  E2eBoard board;
  std::string db = board.dir.at("ledger.db");
};

TEST_F(HistoryRuns, AMonthOfNightlyPurgesKeepsWhatTheMailProcessorWrote) {
  MailWriter writer(19);
  for (unsigned night = 0; night < 31; ++night) {
    // December, then into January of the next century's first year.
    const unsigned month = night < 25 ? 12 : 1;
    const unsigned day = night < 25 ? night + 7 : night - 24;
    board.writeLog(writer.day(month, day, month == 12 ? 99 : 0, 60));
    const ProgramRun run = board.run({"/N", "/G", "/P", history()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(board.dir.exists("BBS/TELEMAIL.LOG"));
  }
  // The dates of January 2000 are 20xx dates in the ledger.
  Traffic expected;
  for (const auto& [key, counts] : writer.expected) {
    const bool january = key.first.substr(5, 2) == "01";
    expected[{(january ? "2000" : "1999") + key.first.substr(4), key.second}] = counts;
  }
  EXPECT_EQ(ledgerTraffic(db), expected);

  // The totals view adds up the same counts, and finds each name's first
  // and last day each way and its days with traffic; messages per day are
  // over the days from the first day with traffic to the last.
  struct Name {
    std::int64_t inbound = 0, outbound = 0;
    std::string firstIn, lastIn, firstOut, lastOut;
    std::int64_t days = 0;
  };
  std::map<std::string, Name> names;
  std::string first = "9999", last;
  for (const auto& [key, counts] : expected) {
    const std::string& day = key.first;  // a lambda below takes it
    const std::string& name = key.second;
    Name& n = names[name];
    n.inbound += counts.first;
    n.outbound += counts.second;
    const auto mark = [&](std::string& firstDay, std::string& lastDay) {
      if (firstDay.empty() || day < firstDay) firstDay = day;
      lastDay = std::max(lastDay, day);
    };
    if (counts.first != 0) mark(n.firstIn, n.lastIn);
    if (counts.second != 0) mark(n.firstOut, n.lastOut);
    if (counts.first != 0 || counts.second != 0) {
      ++n.days;
      mark(first, last);
    }
  }
  const long period = daysBetween(*parseIsoDay(first), *parseIsoDay(last)) + 1;
  const ProgramRun totals = board.run({history(), "--show=totals", "--format=csv"});
  ASSERT_EQ(totals.exitCode, 0) << totals.output;
  std::string csv =
      "name,inbound,outbound,total,board_name,status,first_inbound,last_inbound,first_outbound,last_outbound,"
      "days_with_traffic,per_day\r\n";
  for (const auto& [name, n] : names) {
    const bool base = name.starts_with("B");
    const std::int64_t tenths = ((n.inbound + n.outbound) * 20 + period) / (2 * period);
    csv += name + "," + std::to_string(n.inbound) + "," + std::to_string(n.outbound) + "," +
           std::to_string(n.inbound + n.outbound) + "," +
           (base ? "Base " + name.substr(1) + ",on the board" : ",not on the board") + "," + n.firstIn + "," +
           n.lastIn + "," + n.firstOut + "," + n.lastOut + "," + std::to_string(n.days) + "," +
           std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "\r\n";
  }
  EXPECT_EQ(totals.output, csv);
}

// /P keeps what the run did not read: the rest after the window's end or
// after a stray Ctrl-Z. The history added it already, and the next run,
// over that rest and what the mailer added since, adds only the new lines.
// A TO date ends the report's window, not the history's text: the rest /P
// keeps is added by the run that keeps it. A Ctrl-Z ends the text for the
// history too: the rest after it waits for the next run, which finds it
// once the purge has taken the Ctrl-Z away. Either way every line is added
// once, as the console's counts of lines and bytes tell.
TEST_F(HistoryRuns, TheRestAPurgeKeepsIsNotAddedAgain) {
  struct Case {
    const char* name;
    std::vector<std::string> firstArgs;
    bool ctrlZ;
  };
  const std::vector<Case> cases = {
      {"a TO date ends the window", {"/N", "/G", "/P", "/T:12/02/94"}, false},
      {"a Ctrl-Z ends the text", {"/N", "/G", "/P"}, true},
  };
  const auto added = [&](const std::string& text) {
    return "Adding " + std::to_string(std::count(text.begin(), text.end(), '\n')) + " lines (" +
           std::to_string(text.size()) + " bytes) of the log to " + board.shown(db) + "\r\n";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(db);
    MailWriter writer(11);
    const std::string log = writer.day(12, 1, 94, 30) + writer.day(12, 2, 94, 30);
    const std::string rest = writer.day(12, 3, 94, 30);
    board.writeLog(log + (c.ctrlZ ? "\x1a" : "") + rest);
    std::vector<std::string> args = c.firstArgs;
    args.push_back(history());
    const ProgramRun first = board.run(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), rest);
    EXPECT_NE(first.output.find(added(c.ctrlZ ? log : log + rest)), std::string::npos) << first.output;
    const std::string next = writer.day(12, 4, 94, 30);
    board.writeLog(rest + next);
    const ProgramRun second = board.run({"/N", "/G", "/P", history()});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find(added(c.ctrlZ ? rest + next : next)), std::string::npos) << second.output;
    EXPECT_EQ(ledgerTraffic(db), writer.expected);
  }
}

// The mail processor is still writing the log's last line when a nightly
// /P run comes: the line is neither counted nor erased but kept, and the
// history adds it once, when it is whole. PURGELOG=YES purges the same
// way; a run that does not purge counts it and leaves the log alone.
TEST_F(HistoryRuns, PurgeKeepsALastLineTheMailProcessorIsWriting) {
  const std::string night = headerLine(12, 1, 94) + "\r\n  Inbound  (B1) - 2 of 2 messages tossed\r\n";
  const std::string unfinished = "  Inbound  (B1) - 40 of 40 mes";
  const std::string finished = unfinished + "sages tossed\r\n";
  const std::string next = headerLine(12, 2, 94) + "\r\n  Inbound  (B1) - 1 of 1 messages tossed\r\n";
  board.dir.write("PURGE.CFG", "PURGELOG=YES\r\n");
  for (const std::string& purge : {std::string("/P"), std::string("@C:\\PURGE.CFG")}) {
    SCOPED_TRACE(purge);
    std::filesystem::remove(db);
    board.writeLog(night + unfinished);
    board.dir.write("BBS/QUOR.VEX", "");
    const ProgramRun run = board.run({"/N", "/G", purge, history()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The history takes the whole lines only, and says so.
    EXPECT_NE(run.output.find("Adding 2 lines (" + std::to_string(night.size()) + " bytes) of the log to " +
                              board.shown(db) + "\r\nKeeping " + std::to_string(unfinished.size()) +
                              " unread bytes in C:\\BBS\\TELEMAIL.LOG\r\n\r\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(board.report().find("Base 1                                            2          0\r\n"),
              std::string::npos);
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), unfinished);

    // The mailer finishes the line and writes the next night's.
    board.writeLog(finished + next);
    const ProgramRun after = board.run({"/N", "/G", purge, history()});
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_NE(after.output.find("Adding 3 lines (" + std::to_string(finished.size() + next.size()) +
                                " bytes) of the log to " + board.shown(db) + "\r\n"),
              std::string::npos)
        << after.output;
    // Once, under the night it belongs to.
    const Traffic expected = {{{"1994-12-01", "B1"}, {42, 0}}, {{"1994-12-02", "B1"}, {1, 0}}};
    EXPECT_EQ(ledgerTraffic(db), expected);
  }
  // Without /P the line counts, and the log stays as it is.
  board.writeLog(night + unfinished);
  board.dir.write("BBS/QUOR.VEX", "");
  ASSERT_EQ(board.run({"/N", "/G"}).exitCode, 0);
  EXPECT_NE(board.report().find("Base 1                                           42          0\r\n"),
            std::string::npos);
  EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), night + unfinished);
}

// A mailer that appends line by line (a DOS batch's echo) goes on with its
// run after a purge erased the log under it: the new log's first lines, before
// any header, belong to the day of the run the purge cut, not to no day.
TEST_F(HistoryRuns, ARunThePurgeCutInTwoStaysOnItsDay) {
  board.writeLog(headerLine(12, 1, 94) + "\r\n  Inbound  (B1) - 5 of 5 messages tossed\r\n");
  const ProgramRun first = board.run({"/N", "/G", "/P", history()});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_FALSE(board.dir.exists("BBS/TELEMAIL.LOG"));
  board.writeLog("  Inbound  (B1) - 7 of 7 messages tossed\r\n  Outbound (B2): 3 of 3 messages exported\r\n" +
                 headerLine(12, 2, 94) + "\r\n  Inbound  (B1) - 1 of 1 messages tossed\r\n");
  const ProgramRun second = board.run({"/N", "/G", "/P", history()});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const Traffic expected = {
      {{"1994-12-01", "B1"}, {12, 0}}, {{"1994-12-01", "B2"}, {0, 3}}, {{"1994-12-02", "B1"}, {1, 0}}};
  EXPECT_EQ(ledgerTraffic(db), expected);
}

// The console says what the history took, after the report's line, and
// nothing else changes; a run over a log the history has already taken
// adds nothing.
TEST_F(HistoryRuns, RecordingAddsOneConsoleLineAndLeavesTheReport) {
  MailWriter writer(3);
  const std::string log = writer.day(12, 1, 94, 50) + writer.day(12, 2, 94, 50);
  board.writeLog(log);
  const ProgramRun plain = board.run({"/N", "/G"});
  const std::string plainReport = board.report();
  const std::size_t done = plain.output.find("Done:  ");
  ASSERT_NE(done, std::string::npos) << plain.output;
  const auto withLine = [&](std::size_t lines, std::size_t bytes) {
    return plain.output.substr(0, done) + "Adding " + std::to_string(lines) + " lines (" + std::to_string(bytes) +
           " bytes) of the log to " + board.shown(db) + "\r\n" + plain.output.substr(done);
  };
  const auto lines = static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
  for (std::size_t bytes : {log.size(), std::size_t{0}}) {
    std::filesystem::remove(board.dir.at("BBS/QUOR.VEX"));
    const ProgramRun recorded = board.run({"/N", "/G", history()});
    EXPECT_EQ(recorded.exitCode, plain.exitCode);
    EXPECT_EQ(recorded.output, withLine(bytes == 0 ? 0 : lines, bytes));
    EXPECT_EQ(board.report(), plainReport);
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), log);
  }
}

// With the history, the page's charts show the ledger's days, the nights
// /P erased included, and a table tells when each base last had traffic.
TEST_F(HistoryRuns, ThePageShowsTheHistorysDaysAndTheSilentBases) {
  const std::string page = board.dir.at("traffic.html");
  const std::vector<std::string> nights = {headerLine(12, 1, 94) + "\r\n  Inbound  (B1) - 4 of 4 messages tossed\r\n",
                                           headerLine(12, 2, 94) + "\r\n  Outbound (B2): 6 of 6 messages exported\r\n"};
  for (const std::string& night : nights) {
    board.writeLog(night);
    const ProgramRun run = board.run({"/N", "/G", "/P", history(), "--html=" + page});
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }
  const std::string html = board.dir.read("traffic.html");
  EXPECT_NE(html.find("its last 2 days with traffic"), std::string::npos);
  EXPECT_NE(html.find("<title>1994-12-01: 4 in, 0 out</title>"), std::string::npos);  // a night /P erased
  EXPECT_NE(html.find("<title>1994-12-02: 0 in, 6 out</title>"), std::string::npos);
  // B1: inbound on the 1st, never outbound; B2 the other way round.
  EXPECT_NE(html.find("<span class=\"f\">B1</span></th><td class=\"d\">1994-12-01</td><td class=\"num\">"),
            std::string::npos);
  EXPECT_NE(html.find("<span class=\"f\">B2</span></th><td>never</td>"), std::string::npos);

  // Without the history the page shows the window alone.
  board.writeLog(nights[1]);
  ASSERT_EQ(board.run({"/N", "/G", "--html=" + page}).exitCode, 0);
  const std::string window = board.dir.read("traffic.html");
  EXPECT_EQ(window.find("<title>1994-12-01"), std::string::npos);
  EXPECT_EQ(window.find("When each base last had traffic"), std::string::npos);
}

// A base named in code page 437 keeps its name and its chart on the page
// the history makes, and undated traffic is told there as without it.
TEST_F(HistoryRuns, ThePageOfTheHistoryShowsCp437NamesOnceAndItsUndatedTraffic) {
  board.addBase("B\x94rse", "B\x99RSE", kEchoMail);  // Börse, BÖRSE
  board.writeLog(headerLine(12, 1, 94) + "\r\n  Inbound  (B\x99RSE) - 4 of 4 messages tossed\r\n" +
                 headerLine("31", "Apr", "94") + "\r\n  Outbound (B\x99RSE): 3 of 3 messages exported\r\n");
  const ProgramRun run = board.run({"/N", "/G", history(), "--html=" + board.dir.at("traffic.html")});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string html = board.dir.read("traffic.html");
  const std::string name = "<span class=\"n\">B\u00f6rse</span> <span class=\"f\">B\u00d6RSE</span>";
  EXPECT_EQ(html.find("\u251c"), std::string::npos);  // the first byte of a name converted twice
  EXPECT_NE(html.find("<tr><th scope=\"row\">" + name + "</th><td class=\"d\">1994-12-01</td>"), std::string::npos);
  EXPECT_NE(html.find(name + "</th><td class=\"num\">4</td><td class=\"num\">0</td><td class=\"num\">4</td>"
                             "<td class=\"spark\"><svg"),
            std::string::npos);
  EXPECT_NE(html.find("Not in the charts: 0 in, 3 out in sections whose header names no calendar date."),
            std::string::npos);
}

// Every view, in every format, names each row's base as the board last
// named it (code page 437 names, once turned into UTF-8) and where it
// stands: a base reported on, a skipped one, one of a type not selected,
// or a name no base has. Two years of history, a run at each end.
TEST_F(HistoryRuns, EveryViewNamesTheBaseAndWhereItStandsOnTheBoard) {
  board.addBase("B\x94rse", "B\x99RSE", kEchoMail);  // Börse, BÖRSE
  board.addBase(
      "Gr\x81\xe1"
      "e",
      "GRUSS", kNetMail);                       // Grüße, a type not selected
  board.addBase("Caf\x82", "CAFE", kEchoMail);  // Café, skipped
  board.dir.write("BBS/SKIP.LST", "CAFE\r\n");
  board.writeLog(headerLine(12, 1, 93) + "\r\n  Inbound  (B\x99RSE) - 4 of 9 messages tossed\r\n" +
                 "  Inbound  (GRUSS) - 2 of 9 messages tossed\r\n  Outbound (CAFE): 3 of 9 messages exported\r\n" +
                 "  Inbound  (NOSUCH) - 1 of 9 messages tossed\r\n");
  ASSERT_EQ(board.run({"/X:SKIP.LST", history()}).exitCode, 0);
  board.writeLog(headerLine(11, 30, 95) + "\r\n  Inbound  (B\x99RSE) - 5 of 9 messages tossed\r\n");
  ASSERT_EQ(board.run({"/X:SKIP.LST", history()}).exitCode, 0);

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> parts;  // each found in the output
  };
  const std::vector<Case> cases = {
      {{"--show=days"},
       {"Total  Name\r\n", "4/0     5/0            9/0  B\u00f6rse\r\n", "0/3  Caf\u00e9 (skipped)\r\n",
        "2/0  Gr\u00fc\u00dfe (type not selected)\r\n", "1/0  (not on the board)\r\n"}},
      {{"--show=days", "--format=csv"},
       {"date,name,inbound,outbound,board_name,status\r\n", "1993-12-01,B\u00d6RSE,4,0,B\u00f6rse,on the board\r\n",
        "1993-12-01,CAFE,0,3,Caf\u00e9,skipped\r\n", "1993-12-01,GRUSS,2,0,Gr\u00fc\u00dfe,type not selected\r\n",
        "1993-12-01,NOSUCH,1,0,,not on the board\r\n"}},
      {{"--show=days", "--format=json"},
       {"\"name\": \"B\u00d6RSE\",\n      \"boardName\": \"B\u00f6rse\",\n      \"status\": \"on the board\"",
        "\"name\": \"NOSUCH\",\n      \"boardName\": null,\n      \"status\": \"not on the board\""}},
      {{"--show=totals"},
       {"Messages per base, every day recorded, 1993-12-01 to 1995-11-30\r\n",
        "B\u00d6RSE              9           0           9      2      0.0  B\u00f6rse\r\n",
        "CAFE               0           3           3      1      0.0  Caf\u00e9 (skipped)\r\n",
        "Per day: over the 730 days 1993-12-01 to 1995-11-30.\r\n",
        "B\u00d6RSE     1993-12-01  1995-11-30  -           -           B\u00f6rse\r\n"}},
      {{"--show=totals", "--format=csv"},
       {"name,inbound,outbound,total,board_name,status,",
        "GRUSS,2,0,2,Gr\u00fc\u00dfe,type not selected,1993-12-01,1993-12-01,,,1,0.0\r\n"}},
      {{"--show=totals", "--format=json"},
       {"\"name\": \"CAFE\",\n      \"boardName\": \"Caf\u00e9\",\n      \"status\": \"skipped\""}},
      {{"--show=silent"}, {"  Name\r\n", "  B\u00f6rse\r\n"}},
      {{"--show=silent", "--format=csv"}, {",days_since,status\r\n", ",B\u00f6rse,1995-11-30,"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {history()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = board.run(args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& part : c.parts) {
      EXPECT_NE(run.output.find(part), std::string::npos) << c.args.back() << ": " << part << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("\u251c"), std::string::npos) << run.output;  // a name converted twice
  }
}

// Weeks are ISO weeks (the year of their Thursday: 1994-01-02 is in
// 1993-W52, 1995-01-01 in 1994-W52) and months calendar months, each a
// column summing its days, over two years; --days counts the last ones
// with traffic.
TEST_F(HistoryRuns, WeeksAndMonthsSumTheirDays) {
  std::string log;
  const auto in = [](const std::string& name, int n) {
    return "  Inbound  (" + name + ") - " + std::to_string(n) + " of 9999 messages tossed\r\n";
  };
  const auto out = [](const std::string& name, int n) {
    return "  Outbound (" + name + "): " + std::to_string(n) + " of 9999 messages exported\r\n";
  };
  log += headerLine(12, 1, 93) + "\r\n" + in("B1", 3);
  log += headerLine(12, 31, 93) + "\r\n" + in("B1", 4);
  log += headerLine(1, 2, 94) + "\r\n" + in("B1", 5) + out("NOSUCH", 2);
  log += headerLine(1, 3, 94) + "\r\n" + in("B1", 6);
  log += headerLine(1, 1, 95) + "\r\n" + out("B2", 7);
  log += headerLine(11, 30, 95) + "\r\n" + in("B1", 1523) + out("B1", 1012);
  board.writeLog(log);
  ASSERT_EQ(board.run({"/N", history()}).exitCode, 0);

  const ProgramRun weeks = board.run({history(), "--show=weeks"});
  EXPECT_EQ(weeks.exitCode, 0);
  EXPECT_EQ(
      weeks.output,
      "Messages per week, inbound/outbound, 1993-W48 to 1995-W48\r\n"
      "\r\n"
      "Base           W48       W52       W01       W52       W48          Total  Name\r\n"
      "-------------------------------------------------------------------------------\r\n"
      "B1             3/0       9/0       6/0         - 1523/1012      1541/1012  Base 1\r\n"
      "B2               -         -         -       0/7         -            0/7  Base 2\r\n"
      "NOSUCH           -       0/2         -         -         -            0/2  (not on the board)\r\n"
      "-------------------------------------------------------------------------------\r\n"
      "Total          3/0       9/2       6/0       0/7 1523/1012      1541/1021  every name, on the board or not\r\n");
  const ProgramRun weekCsv = board.run({history(), "--show=weeks", "--format=csv"});
  EXPECT_EQ(weekCsv.output,
            "week,name,inbound,outbound,board_name,status\r\n"
            "1993-W48,B1,3,0,Base 1,on the board\r\n"
            "1993-W52,B1,9,0,Base 1,on the board\r\n"
            "1993-W52,NOSUCH,0,2,,not on the board\r\n"
            "1994-W01,B1,6,0,Base 1,on the board\r\n"
            "1994-W52,B2,0,7,Base 2,on the board\r\n"
            "1995-W48,B1,1523,1012,Base 1,on the board\r\n");
  const ProgramRun months = board.run({history(), "--show=months", "--days=3", "--format=csv"});
  EXPECT_EQ(months.output,
            "month,name,inbound,outbound,board_name,status\r\n"
            "1994-01,B1,11,0,Base 1,on the board\r\n"
            "1994-01,NOSUCH,0,2,,not on the board\r\n"
            "1995-01,B2,0,7,Base 2,on the board\r\n"
            "1995-11,B1,1523,1012,Base 1,on the board\r\n");
  const ProgramRun monthJson = board.run({history(), "--show=months", "--days=1", "--format=json"});
  EXPECT_NE(monthJson.output.find("\"view\": \"months\",\n  \"months\": [\n    \"1995-11\"\n  ],"), std::string::npos)
      << monthJson.output;
  EXPECT_NE(monthJson.output.find(
                "\"months\": [\n        {\n          \"month\": \"1995-11\",\n          \"inbound\": 1523,"),
            std::string::npos)
      << monthJson.output;
  EXPECT_TRUE(board.run({history(), "--show=months"})
                  .output.starts_with("Messages per month, inbound/outbound, 1993-12 to 1995-11\r\n\r\nBase       "
                                      "1993-12   1994-01   1995-01"));
}

// The run is killed at random moments while it adds a long log: the ledger
// is always the one before the run or the one after it, never between.
TEST_F(HistoryRuns, AKilledRunLeavesTheLedgerBeforeOrAfter) {
#ifdef _WIN32
  GTEST_SKIP() << "kills its runs with fork and SIGKILL, POSIX's";
#else
  // What a kill leaves is SQLite's journal at work, the same code on every
  // host and held here on the native build; under qemu-user the killed
  // process is the emulator, whose own ending this would test.
  if (programIsEmulated()) GTEST_SKIP() << "a killed emulator says nothing of the program's commit";
  MailWriter writer(77);
  std::string first;
  for (unsigned day = 1; day <= 5; ++day) first += writer.day(11, day, 94, 200);
  board.writeLog(first);
  ASSERT_EQ(board.run({"/N", "/G", history()}).exitCode, 0);
  const Traffic before = ledgerTraffic(db);
  const std::vector<std::string> totals = {history(), "--show=totals", "--format=csv"};
  const std::string beforeTotals = board.run(totals).output;
  std::string rest;
  for (unsigned day = 1; day <= 14; ++day) rest += writer.day(12, day, 94, 8000);
  board.writeLog(first + rest);
  const std::string start = board.dir.read("ledger.db");

  // The whole run once, for the ledger after it and for how long it takes.
  const auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(board.run({"/N", "/G", history()}).exitCode, 0);
  const auto took = std::chrono::steady_clock::now() - began;
  const Traffic after = ledgerTraffic(db);
  const std::string afterTotals = board.run(totals).output;
  ASSERT_NE(before, after);
  for (const auto& [key, counts] : writer.expected) {
    ASSERT_EQ(after.count(key), 1U) << key.first << " " << key.second;
    ASSERT_EQ(after.at(key), counts) << key.first << " " << key.second;
  }
  ASSERT_EQ(after.size(), writer.expected.size());

  const std::string program = std::filesystem::absolute(programPath());
  Draw draw(5);
  int sawBefore = 0;
  int sawAfter = 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    board.dir.write("ledger.db", start);
    std::filesystem::remove(db + "-journal");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      if (::chdir(board.dir.at("BBS").c_str()) != 0) ::_exit(127);
      const std::string drives = "QUORVEX_DRIVES=C=" + board.dir.path();
      const std::string option = history();
      char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("/N"), const_cast<char*>("/G"),
                      const_cast<char*>(option.c_str()), nullptr};
      char* envp[] = {const_cast<char*>(drives.c_str()), nullptr};
      ::execve(argv[0], argv, envp);
      ::_exit(127);
    }
    const auto wait = took * static_cast<long>(draw.next(200)) / 100;
    std::this_thread::sleep_for(wait);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "the run could not start: " << status;
    // A look first, as the killed run left the file, then the table itself.
    const std::string seen = board.run(totals).output;
    EXPECT_TRUE(seen == beforeTotals || seen == afterTotals) << "attempt " << attempt << ": " << seen;
    const Traffic now = ledgerTraffic(db);
    EXPECT_TRUE(now == before || now == after) << "attempt " << attempt;
    (now == before ? sawBefore : sawAfter) += 1;
  }
  std::printf("killed runs: %d left the ledger before, %d after (a whole run took %lld ms)\n", sawBefore, sawAfter,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
#endif
}

// A commit the disk refuses (here a file size limit the database may not
// grow past): the run ends with the I/O error naming the database, the log
// is kept and the ledger is as it was.
TEST_F(HistoryRuns, AFailedCommitKeepsTheLogAndTheLedger) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a file size limit (bash's ulimit -f), which Windows does not have";
#else
  MailWriter writer(8);
  board.writeLog(writer.day(12, 1, 94, 20));
  ASSERT_EQ(board.run({"/N", "/G", "/P", history()}).exitCode, 0);
  std::string log;
  for (unsigned day = 2; day <= 28; ++day) log += writer.day(12, day, 94, 300);
  board.writeLog(log);
  const std::string ledger = board.dir.read("ledger.db");
  const std::size_t limitKiB = ledger.size() / 1024;
  ProgramOptions options;
  options.cwd = board.dir.at("BBS");
  options.env = {"QUORVEX_DRIVES=C=" + board.dir.path()};
  const ProgramRun run =
      runCommand({"/bin/bash", "-c", "trap '' XFSZ; ulimit -f " + std::to_string(limitKiB) + "; exec \"$0\" \"$@\"",
                  programPath(), "/N", "/G", "/P", history()},
                 options);
  EXPECT_EQ(run.exitCode, 6) << run.output;
  EXPECT_NE(run.output.find("Error writing history " + board.shown(db) + "\r\n"), std::string::npos) << run.output;
  EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), log);
  EXPECT_EQ(board.dir.read("ledger.db"), ledger);
#endif
}

// A traffic row the database refuses, while the scan hands the window's
// days over or while the ledger reads the log itself: the same.
TEST_F(HistoryRuns, ARefusedRowKeepsTheLogAndTheLedger) {
  MailWriter writer(8);
  board.writeLog(writer.day(12, 1, 94, 20));
  ASSERT_EQ(board.run({"/N", "/G", "/P", history()}).exitCode, 0);
  {
    history::Database database(db, history::Access::Write, 1000);
    database.exec("CREATE TRIGGER refuse BEFORE INSERT ON traffic BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  const std::string ledger = board.dir.read("ledger.db");
  // Long enough that rows are written while the scan runs.
  std::string log;
  for (unsigned day = 2; day <= 28; ++day) log += writer.day(12, day, 94, 40);
  board.writeLog(log);
  // The whole log as the window, shared with the ledger; then a window that
  // ends at a TO date, past which the ledger reads by itself.
  for (const std::string& to : {std::string(), std::string("/T:12/20/94")}) {
    SCOPED_TRACE(to);
    std::vector<std::string> args = {"/N", "/G", "/P", history()};
    if (!to.empty()) args.push_back(to);
    const ProgramRun run = board.run(args);
    EXPECT_EQ(run.exitCode, 6) << run.output;
    EXPECT_NE(run.output.find("Error writing history " + board.shown(db) + "\r\n"), std::string::npos) << run.output;
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), log);
    EXPECT_EQ(board.dir.read("ledger.db"), ledger);
  }
}

// A damaged history (a table dropped by hand): whichever statement meets it,
// the run ends with the write error and its exit code, nothing on standard
// error, the log kept, before the report is appended.
TEST_F(HistoryRuns, ADamagedHistoryEndsWithTheWriteError) {
  MailWriter writer(8);
  for (const char* table : {"traffic", "logs", "runs", "bases"}) {
    SCOPED_TRACE(table);
    std::filesystem::remove(db);
    std::filesystem::remove(board.dir.at("BBS/QUOR.VEX"));
    board.writeLog(writer.day(12, 1, 94, 20));
    ASSERT_EQ(board.run({"/N", "/G", "/P", history()}).exitCode, 0);
    {
      history::Database database(db, history::Access::Write, 1000);
      database.exec(std::string("DROP TABLE ") + table);
    }
    const std::string report = board.report();
    const std::string log = writer.day(12, 2, 94, 20);
    board.writeLog(log);
    const ProgramRun run = board.run({"/N", "/G", "/P", history()});
    EXPECT_EQ(run.exitCode, 6) << run.output << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("Error writing history " + board.shown(db) + "\r\n"), std::string::npos) << run.output;
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), log);
    EXPECT_TRUE(board.report() == report) << "the report was appended";
  }
}

// A history belongs to one board: another board's run on it is refused
// before anything is written, its log kept for its own history.
TEST_F(HistoryRuns, AnotherBoardsRunOnTheHistoryIsRefused) {
  board.writeLog(MailWriter(1).day(12, 1, 94, 10));
  ASSERT_EQ(board.run({"/N", "/G", "/P", history()}).exitCode, 0);
  const std::string ledger = board.dir.read("ledger.db");
  E2eBoard other("Other Board");
  other.addBase("Base 1", "B1", kEchoMail);
  const std::string log = MailWriter(2).day(12, 1, 94, 10);
  other.writeLog(log);
  const ProgramRun run = other.run({"/N", "/G", "/P", history()});
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_NE(
      run.output.find("The history " + other.shown(db) + " belongs to the board of " +
                      other.shown(std::filesystem::canonical(board.dir.at("BBS/STATUS.DAT")).string()) + ".\r\n\r\n"),
      std::string::npos)
      << run.output;
  EXPECT_EQ(other.dir.read("BBS/TELEMAIL.LOG"), log);
  EXPECT_EQ(other.report(), "<missing>");
  EXPECT_EQ(board.dir.read("ledger.db"), ledger);
}

// A look at the ledger that cannot be had: a message and the exit code,
// and nothing written.
TEST_F(HistoryRuns, ViewsRefuseWithAMessageAndTheirExitCode) {
  board.writeLog(MailWriter(1).day(12, 1, 94, 10));
  const std::string other = board.dir.at("other.db");
  {
    history::Database database(other, history::Access::Write, 1000);
    database.exec("CREATE TABLE mine (x INTEGER)");
  }
  board.dir.write("text.db", "no database\n");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string output;
  };
  const std::string missing = board.dir.at("missing.db");
  // Both as the run's output shows them (on Windows the board's directory
  // is its drive C:).
  const std::string missingShown = board.shown(missing);
  const std::string otherShown = board.shown(other);
  const std::vector<Case> cases = {
      {{"--history=" + missing, "--show=days"}, 7, "No traffic history in " + missingShown + " yet.\r\n\r\n"},
      {{"--history=" + missing, "--show=years"},
       7,
       "Bad value for --show: --show=years\r\n--show takes days, weeks, months, totals or silent.\r\n\r\n"},
      {{"--history=" + missing, "--show=totals", "--since=1994-02-30"},
       7,
       "Bad value for --since: --since=1994-02-30\r\n--since takes a day YYYY-MM-DD, or 1 to 9999 days, weeks or "
       "months back: 7d, 4w, 3m.\r\n\r\n"},
      {{"--history=" + missing, "--show=totals", "--until=3y"},
       7,
       "Bad value for --until: --until=3y\r\n--until takes a day YYYY-MM-DD, or 1 to 9999 days, weeks or months back: "
       "7d, 4w, 3m.\r\n\r\n"},
      {{"--show=days"}, 7, "A view of the traffic history needs --history=FILE.\r\n\r\n"},
      {{"--history=" + missing, "--show=totals", "--json=" + board.dir.at("t.json")},
       7,
       "--show=totals does not take this option: --json=" + board.shown(board.dir.at("t.json")) + "\r\n\r\n"},
      {{"--history=" + other, "--show=silent"},
       6,
       "\r\nError reading history " + otherShown + "\r\nnot a Quorvex traffic history of this version\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ProgramRun run = board.run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output, c.output);
  }
  EXPECT_FALSE(board.dir.exists("missing.db"));
  EXPECT_FALSE(board.dir.exists("t.json"));
  EXPECT_FALSE(board.dir.exists("BBS/QUOR.VEX"));
  const ProgramRun text = board.run({"--history=" + board.dir.at("text.db"), "--show=days"});
  EXPECT_EQ(text.exitCode, 6);
  EXPECT_NE(text.output.find("Error reading history"), std::string::npos);
  EXPECT_EQ(board.dir.read("text.db"), "no database\n");
}

// Rows a sysop edited by hand (doc/history.md invites any SQLite client):
// days that are no date stay out of the dated views, which say so, and a
// name's escape sequence shows as text instead of acting on the terminal.
TEST_F(HistoryRuns, HandEditedRowsNeitherStopTheViewsNorReachTheTerminalRaw) {
  board.writeLog(headerLine(12, 5, 94) + "\r\n  Inbound  (B1) - 4 of 9 messages tossed\r\n");
  ASSERT_EQ(board.run({"/N", history()}).exitCode, 0);
  {
    history::Database database(db, history::Access::Write, 5000);
    database.exec(
        "INSERT INTO traffic VALUES ('x', 'B1', 1, 0), ('12/06/94', 'B1', 2, 0), ('1994-02-30', 'B1', 3, 0),"
        " (X'00', 'B1', 5, 0), (19941207, 'B1', 6, 0), ('1994-12-05', char(27) || '[2J' || char(27) || ']0;T' ||"
        " char(7), 7, 1)");
  }
  const std::string note = "\r\nLeft out: 5 rows whose day is not a date (YYYY-MM-DD).\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string part;  // found in the output
  };
  const std::vector<Case> cases = {
      {{"--show=days"}, "^[[2J^[]0;T^G     7/1            7/1  (not on the board)\r\nB1 "},
      {{"--show=days"}, note},
      {{"--show=days", "--format=json"}, "\"name\": \"\\u001b[2J\\u001b]0;T\\u0007\""},
      {{"--show=days", "--format=csv"}, "1994-12-05,B1,4,0,Base 1,on the board\r\n"},
      {{"--show=totals", "--since=1994-12-01"}, note},
      {{"--show=totals"}, "^[[2J^[]0;T^G"},
      {{"--show=silent"}, note},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = {history()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = board.run(args);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find(c.part), std::string::npos) << run.output;
    if (c.args.size() == 1 || c.args[1].starts_with("--since")) {
      EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;  // a text view
    }
  }
}

// A ten-year days view of a history of 5,000 names is written as it is
// read: each name's row, never a matrix of every name and day, so a process
// limited to 64 MiB writes it whole.
TEST_F(HistoryRuns, ATenYearDaysViewOfFiveThousandNamesIsWrittenAsItIsRead) {
  if (const auto why = dataLimitDoesNotHold()) GTEST_SKIP() << *why;
  board.writeLog(headerLine(12, 5, 94) + "\r\n  Inbound  (B1) - 4 of 9 messages tossed\r\n");
  ASSERT_EQ(board.run({"/N", history()}).exitCode, 0);
  {
    history::Database database(db, history::Access::Write, 5000);
    database.exec(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999)"
        " INSERT INTO traffic SELECT date('1985-01-01', '+' || (i % 3660) || ' days'), printf('N%04d', i), 1, 2 FROM "
        "n");
  }
  ProgramOptions tight;
  tight.dataLimit = 64L * 1024 * 1024;
  for (const char* format : {"--format=csv", "--format=json"}) {
    SCOPED_TRACE(format);
    const ProgramRun run = board.run({history(), "--show=days", "--days=3660", format}, tight);
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 200);
    EXPECT_EQ(run.signal, 0);
    EXPECT_NE(run.output.find("N4999"), std::string::npos);
  }
}

// Totals of a million names held in a process limited to 32 MiB: the view
// ends with its message and exit code, never with an abort.
TEST_F(HistoryRuns, AViewOutOfMemorySaysSo) {
  if (const auto why = dataLimitDoesNotHold()) GTEST_SKIP() << *why;
  board.writeLog(headerLine(12, 5, 94) + "\r\n  Inbound  (B1) - 4 of 9 messages tossed\r\n");
  ASSERT_EQ(board.run({"/N", history()}).exitCode, 0);
  {
    history::Database database(db, history::Access::Write, 5000);
    database.exec(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999)"
        " INSERT INTO traffic SELECT '1994-12-06', printf('NAME%07d', i), 1, 2 FROM n");
  }
  ProgramOptions tight;
  tight.dataLimit = 32L * 1024 * 1024;
  const ProgramRun run = board.run({history(), "--show=totals"}, tight);
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(run.output.ends_with("\r\n\r\nOut of memory\r\n\r\n")) << run.output.substr(0, 300);
}

// The views of a ledger from a fixed log, byte for byte, as a script or a
// sysop reads them.
TEST_F(HistoryRuns, TheViewsOfAFixedLedger) {
  std::string log;
  for (unsigned day = 1; day <= 9; ++day) {
    log += headerLine(12, day, 94) + "\r\n";
    log += "  Inbound  (B1) - " + std::to_string(day * 10) + " of 99 messages tossed\r\n";
    if (day % 2 == 0) log += "  Outbound (B2): " + std::to_string(day) + " of 99 messages exported\r\n";
    if (day == 3) log += "  Inbound  (NOSUCH) - 65535 of 99 messages tossed\r\n";
  }
  board.writeLog(log);
  ASSERT_EQ(board.run({"/N", history()}).exitCode, 0);
  const ProgramRun days = board.run({history(), "--show=days"});
  EXPECT_EQ(days.exitCode, 0);
  const std::string rule(79, '-');
  EXPECT_EQ(
      days.output,
      "Messages per day, inbound/outbound, 1994-12-03 to 1994-12-09\r\n"
      "\r\n"
      "Base          03      04      05      06      07      08      09          Total  Name\r\n" +
          rule +
          "\r\n"
          "B1          30/0    40/0    50/0    60/0    70/0    80/0    90/0          420/0  Base 1\r\n"
          "B2             -     0/4       -     0/6       -     0/8       -           0/18  Base 2\r\n"
          "NOSUCH   65535/0       -       -       -       -       -       -        65535/0  (not on the board)\r\n" +
          rule +
          "\r\nTotal    65565/0    40/4    50/0    60/6    70/0    80/8    90/0       65955/18  every name, on the "
          "board or not\r\n");

  // The totals name the days with traffic they found, whichever days were
  // asked for.
  struct Case {
    std::vector<std::string> args;
    std::string heading;
  };
  const std::vector<Case> cases = {
      {{"--since=1994-11-01"}, "1994-12-01 to 1994-12-09"},
      {{"--until=7d"}, "1994-12-01 to 1994-12-09"},
      {{"--since=1994-12-02", "--until=1994-12-05"}, "1994-12-02 to 1994-12-05"},
      {{}, "every day recorded, 1994-12-01 to 1994-12-09"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {history(), "--show=totals"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun totals = board.run(args);
    EXPECT_EQ(totals.exitCode, 0);
    EXPECT_TRUE(totals.output.starts_with("Messages per base, " + c.heading + "\r\n")) << totals.output;
  }

  // A day of four-digit counts widens its column and the rules: each cell
  // ends where its day's heading does.
  board.writeLog(headerLine(12, 10, 94) + "\r\n  Inbound  (B2) - 1523 of 9999 messages tossed\r\n" +
                 "  Outbound (B2): 1012 of 9999 messages exported\r\n");
  ASSERT_EQ(board.run({"/N", history()}).exitCode, 0);
  const ProgramRun wide = board.run({history(), "--show=days"});
  std::vector<std::string> lines;
  for (std::size_t at = 0, end = 0; (end = wide.output.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(wide.output.substr(at, end - at));
  }
  ASSERT_GE(lines.size(), 8u) << wide.output;
  // The rule spans the columns; each row's base name comes after them.
  const std::size_t width = lines[3].size();
  EXPECT_EQ(lines[3], std::string(width, '-')) << wide.output;
  EXPECT_GT(width, 79u);
  const std::string heading = lines[2].substr(0, width);
  EXPECT_TRUE(heading.ends_with(" Total")) << wide.output;
  for (const std::size_t row : {4u, 5u, 7u}) {
    const std::string& cells = lines[row];
    ASSERT_GE(cells.size(), heading.size()) << cells;
    for (std::size_t end = 1; end <= heading.size(); ++end) {
      const bool headingEnds = heading[end - 1] != ' ' && (end == heading.size() || heading[end] == ' ');
      if (end > 8 && headingEnds) {
        EXPECT_NE(cells[end - 1], ' ') << cells;
        EXPECT_TRUE(end == heading.size() || cells[end] == ' ') << cells;
      }
    }
  }
}

}  // namespace
}  // namespace qv::test
