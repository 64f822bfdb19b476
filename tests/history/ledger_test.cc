// The ledger's bookkeeping in process, on real files: which lines of a log
// a run adds, whatever happened to the log between runs, and that nothing is
// ever added twice or skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bbs/board_records.h"
#include "history/ledger.h"
#include "history/log_pass.h"
#include "history/log_position.h"
#include "history/sqlite_db.h"
#include "log/date_window_scan.h"
#include "support/draw.h"
#include "support/log_builders.h"
#include "support/log_pass_check.h"
#include "support/stage_harness.h"
#include "support/window_scan.h"

namespace qv::test {
namespace {

std::string in(std::string_view name, int count) {
  return "  Inbound  (" + std::string(name) + ") - " + std::to_string(count) + " of 99 messages tossed\r\n";
}
std::string out(std::string_view name, int count) {
  return "  Outbound (" + std::string(name) + "): " + std::to_string(count) + " of 99 messages exported\r\n";
}
// A mail run's section: a header of 12/day/94 and its lines.
std::string section(unsigned day, const std::string& lines) { return headerLine(12, day, 94) + "\r\n" + lines; }

constexpr const char* kLog = "C:\\TELEMAIL.LOG";
constexpr const char* kStatus = "/boards/one/STATUS.DAT";  // the board's, on the host

// The board the runs report on: AAA selected, BBB a base outside the
// selection, ZZZ on no base.
BaseTable board() {
  BaseTable table = tableOf({"AAA"});
  table.unselected.push_back({ShortText<8>("BBB"), 2, true, "Bee", kEchoMailBase});
  return table;
}

class Ledger {
 public:
  // Runs read the log for the ledger by themselves, or, given a window,
  // share the lines of the report's window, which must never change what
  // the ledger adds.
  explicit Ledger(std::optional<DateWindow> window = std::nullopt) : window_(window) {}

  // One run: adds the log and commits, the purge keeping the log from
  // purgedTo (0: no purge). The exit code when the run ended.
  std::optional<ExitCode> record(std::uint64_t purgedTo = 0) {
    return h.run([&] {
      const std::unique_ptr<history::LedgerRun> run =
          test::take(history::LedgerRun::begin(h.console, h.fs(), db, path, statusPath, board()));
      if (window_) {
        const ScanResult scan = test::take(
            scanMailLog(h.console, h.fs(), path, *window_, board(), ScanDetail::Totals, false, {2, 7, 1}, &run->tap()));
        run->addLog(h.console, &scan);
      } else {
        run->addLog(h.console, nullptr);
      }
      shared += run->sharedWindow() ? 1 : 0;
      run->noteRun(h.console, board(), ReportPeriod{}, "2026-12-17T00:00:00+00:00");
      run->commit(h.console, purgedTo);
    });
  }

  // The traffic table, a "day name in/out" line a row.
  std::string traffic() {
    history::Database database(db, history::Access::ReadOnly, 1000);
    history::Statement rows(database, "SELECT day, name, inbound, outbound FROM traffic ORDER BY day, name");
    std::string text;
    while (rows.step()) {
      text += rows.text(0) + " " + rows.text(1) + " " + std::to_string(rows.integer(2)) + "/" +
              std::to_string(rows.integer(3)) + "\n";
    }
    return text;
  }

  void write(const std::string& bytes) { h.dir.write("TELEMAIL.LOG", bytes); }
  void append(const std::string& bytes) { write(log() + bytes); }
  std::string log() const { return h.dir.read("TELEMAIL.LOG"); }

  StageHarness h;
  std::string db = h.dir.at("ledger.db");
  std::string path = kLog;           // the log's DOS path the runs are given
  std::string statusPath = kStatus;  // the board's
  int shared = 0;                    // runs that took the window's lines from the scan

 private:
  std::optional<DateWindow> window_;
};

const std::string kDay1 = section(1, in("AAA", 3) + out("AAA", 1) + in("BBB", 2));
const std::string kDay2 = section(2, in("AAA", 5) + "  Purge    (AAA) - 9 of 9 removed\r\n" + out("BBB", 4));
const std::string kDay3 = section(3, in("ZZZ", 7) + in("AAA", 1));
const std::string kAll =
    "1994-12-01 AAA 3/1\n1994-12-01 BBB 2/0\n1994-12-02 AAA 5/0\n1994-12-02 BBB 0/4\n1994-12-03 AAA 1/0\n"
    "1994-12-03 ZZZ 7/0\n";

// A log's history between runs, and what the ledger must hold after it:
// every section once.
struct History {
  const char* name;
  std::function<void(Ledger&)> steps;
  std::string expected;
};

TEST(LedgerHistory, EveryLineOnceWhateverHappensToTheLog) {
  const std::uint64_t day1 = kDay1.size();
  std::vector<History> histories = {
      {"never purged, growing, run again unchanged",
       [](Ledger& l) {
         l.write(kDay1);
         l.record();
         l.append(kDay2);
         l.record();
         l.record();
         l.append(kDay3);
         l.record();
         l.record();
       },
       kAll},
      {"purged each night",
       [](Ledger& l) {
         for (const std::string& day : {kDay1, kDay2, kDay3}) {
           l.write(day);
           l.record(day.size());
           std::filesystem::remove(l.h.dir.at("TELEMAIL.LOG"));
         }
       },
       kAll},
      {"replaced by another log",
       [&](Ledger& l) {
         l.write(kDay1);
         l.record();
         l.write(kDay2 + kDay3);
         l.record();
       },
       kAll},
      {"rotated: renamed away, a new log begun",
       [](Ledger& l) {
         l.write(kDay1 + kDay2);
         l.record();
         std::filesystem::rename(l.h.dir.at("TELEMAIL.LOG"), l.h.dir.at("TELEMAIL.OLD"));
         l.write(kDay3);
         l.record();
       },
       kAll},
      {"shrunk to a shorter, other log",
       [](Ledger& l) {
         l.write(kDay1 + kDay2);
         l.record();
         l.write(kDay3);
         l.record();
       },
       kAll},
      {"trimmed by the purge to its unread rest, which then grew",
       [=](Ledger& l) {
         l.write(kDay1 + kDay2);
         l.record(day1);
         l.write(kDay2);
         l.append(kDay3);
         l.record();
       },
       kAll},
      {"the trim failed (or the run died before it): the log as it was, grown",
       [=](Ledger& l) {
         l.write(kDay1 + kDay2);
         l.record(day1);
         l.append(kDay3);
         l.record();
       },
       kAll},
      // A run without /P takes the history between a /P run's commit and
      // its purge, as a page refreshed beside the nightly run does.
      {"a run without /P between a /P run's commit and its purge",
       [=](Ledger& l) {
         l.write(kDay1 + kDay2);
         l.record(day1);  // the /P run's commit
         l.append(kDay3);
         l.record();                     // the other run, which sees the log whole
         l.write(l.log().substr(day1));  // the /P run's purge
         l.record();
       },
       kAll},
      {"runs without /P between a /P run's commit and its purge, which erases all it read",
       [](Ledger& l) {
         l.write(kDay1);
         l.record(kDay1.size());
         l.record();
         l.append(kDay2);
         l.record();
         l.write(l.log().substr(kDay1.size()));
         l.append(kDay3);
         l.record();
       },
       kAll},
      // The same bytes, whatever path leads to them.
      {"the log by a hard link",
       [](Ledger& l) {
         l.write(kDay1 + kDay2);
         l.record();
         std::filesystem::create_hard_link(l.h.dir.at("TELEMAIL.LOG"), l.h.dir.at("MAIL.LNK"));
         l.path = "C:\\MAIL.LNK";
         l.record();
         l.append(kDay3);
         l.record();
         l.path = kLog;
         l.record();
       },
       kAll},
      {"a copy of the log",
       [](Ledger& l) {
         l.write(kDay1 + kDay2);
         l.record();
         std::filesystem::copy_file(l.h.dir.at("TELEMAIL.LOG"), l.h.dir.at("COPY.LOG"));
         l.path = "C:\\COPY.LOG";
         l.record();
         l.path = kLog;
         l.append(kDay3);
         l.record();
       },
       kAll},
      {"rotated: its unrecorded tail added by a run on its new name",
       [](Ledger& l) {
         l.write(kDay1 + kDay2);
         l.record();
         l.append(kDay3);
         std::filesystem::rename(l.h.dir.at("TELEMAIL.LOG"), l.h.dir.at("TELEMAIL.001"));
         l.path = "C:\\TELEMAIL.001";
         l.record();
         l.record();
       },
       kAll},
      {"a Ctrl-Z ends the text; the purge keeps what follows it",
       [](Ledger& l) {
         l.write(kDay1 + "\x1a" + kDay2);
         l.record(kDay1.size() + 1);
         l.write(kDay2 + kDay3);
         l.record();
       },
       kAll},
      {"a last line still being written is added once it is whole",
       [](Ledger& l) {
         const std::string line = in("AAA", 1);
         l.write(kDay1 + kDay2 + section(3, in("ZZZ", 7)) + line.substr(0, 20));
         l.record();
         l.append(line.substr(20));
         l.record();
       },
       kAll},
      {"a section that goes on after a run keeps its header's day",
       [](Ledger& l) {
         l.write(kDay1 + kDay2 + section(3, in("ZZZ", 7)));
         l.record();
         l.append(in("AAA", 1));
         l.record();
       },
       kAll},
  };
  // Lines the mailer writes after a /P run, in the same mail run, stand
  // before the next log's first header: they belong to the section the
  // purge left open.
  const std::string day1Later =
      "1994-12-01 AAA 7/1\n1994-12-01 BBB 2/0\n1994-12-02 AAA 5/0\n1994-12-02 BBB 0/4\n1994-12-03 AAA 1/0\n"
      "1994-12-03 ZZZ 7/0\n";
  histories.push_back({"lines after a /P run that erased the log, before the next log's first header",
                       [](Ledger& l) {
                         l.write(kDay1);
                         l.record(kDay1.size());
                         l.write(in("AAA", 4) + kDay2 + kDay3);
                         l.record();
                       },
                       day1Later});
  histories.push_back({"a last line the purge kept unfinished, then lines before the next header",
                       [](Ledger& l) {
                         const std::string line = in("AAA", 3);
                         l.write(kDay1 + line.substr(0, 9));
                         l.record(kDay1.size());
                         l.write(line.substr(0, 9));
                         l.append(line.substr(9) + in("AAA", 1) + kDay2 + kDay3);
                         l.record();
                       },
                       day1Later});
  for (const History& history : histories) {
    const std::optional<DateWindow> windows[] = {std::nullopt, DateWindow{}, DateWindow{{}, MailDate{12, 2, 94}}};
    for (std::size_t w = 0; w < std::size(windows); ++w) {
      SCOPED_TRACE(std::string(history.name) + ", window " + std::to_string(w));
      Ledger ledger(windows[w]);
      history.steps(ledger);
      EXPECT_EQ(ledger.traffic(), history.expected);
    }
  }
}

TEST(LedgerHistory, TwoRunsAtOnceAddTheLogOnce) {
  Ledger ledger;
  ledger.write(kDay1 + kDay2 + kDay3);
  std::ostringstream firstOut;
  std::ostringstream secondOut;
  Console first(firstOut);
  Console second(secondOut);
  // The first run holds the write lock from its start; the second, begun
  // meanwhile, waits for its commit and then finds the log added.
  std::unique_ptr<history::LedgerRun> run =
      test::take(history::LedgerRun::begin(first, ledger.h.fs(), ledger.db, kLog, kStatus, tableOf({"AAA"})));
  run->addLog(first, nullptr);
  std::thread other([&] {
    const std::unique_ptr<history::LedgerRun> late =
        test::take(history::LedgerRun::begin(second, ledger.h.fs(), ledger.db, kLog, kStatus, tableOf({"AAA"})));
    late->addLog(second, nullptr);
    late->noteRun(second, tableOf({"AAA"}), ReportPeriod{}, "2026-12-17T00:00:01+00:00");
    EXPECT_EQ(late->bytesAdded(), 0U);
    late->commit(second, 0);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  run->noteRun(first, tableOf({"AAA"}), ReportPeriod{}, "2026-12-17T00:00:00+00:00");
  EXPECT_EQ(run->bytesAdded(), ledger.log().size());
  run->commit(first, 0);
  run.reset();
  other.join();
  EXPECT_EQ(ledger.traffic(), kAll);
}

TEST(LedgerHistory, ARunThatEndsBeforeItsCommitLeavesTheLedgerAsItWas) {
  Ledger ledger;
  ledger.write(kDay1);
  ledger.record();
  ledger.append(kDay2 + kDay3);
  ledger.h.run([&] {
    const auto run = test::take(
        history::LedgerRun::begin(ledger.h.console, ledger.h.fs(), ledger.db, kLog, kStatus, tableOf({"AAA"})));
    run->addLog(ledger.h.console, nullptr);
    endRun(ExitCode::IoError);  // the report could not be written
  });
  EXPECT_EQ(ledger.traffic(), "1994-12-01 AAA 3/1\n1994-12-01 BBB 2/0\n");
  ledger.record();
  EXPECT_EQ(ledger.traffic(), kAll);
}

TEST(LedgerRefusal, NotALedgerEndsTheRunWithIoErrorNamingIt) {
  const std::vector<std::pair<const char*, std::function<void(Ledger&)>>> cases = {
      {"some text", [](Ledger& l) { l.h.dir.write("ledger.db", "just some text, not a database at all\n"); }},
      {"another program's database",
       [](Ledger& l) {
         history::Database other(l.db, history::Access::Write, 1000);
         other.exec("CREATE TABLE mine (x INTEGER)");
       }},
      {"a directory", [](Ledger& l) { l.h.dir.mkdir("ledger.db"); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    Ledger ledger;
    ledger.write(kDay1);
    make(ledger);
    const std::string before = ledger.h.dir.read("ledger.db");
    EXPECT_EQ(ledger.record(), ExitCode::IoError);
    EXPECT_NE(ledger.h.output().find(" history " + ledger.db + "\r\n"), std::string::npos) << ledger.h.output();
    EXPECT_EQ(ledger.h.dir.read("ledger.db"), before);
  }
}

// A history belongs to one board: a run of another board is refused, the
// history as it was.
TEST(LedgerRefusal, AnotherBoardsRunIsRefused) {
  Ledger ledger;
  ledger.write(kDay1);
  ASSERT_EQ(ledger.record(), std::nullopt);
  ledger.append(kDay2);
  const std::string before = ledger.h.dir.read("ledger.db");
  ledger.statusPath = "/boards/two/STATUS.DAT";
  EXPECT_EQ(ledger.record(), ExitCode::Aborted);
  EXPECT_NE(
      ledger.h.output().find("The history " + ledger.db + " belongs to the board of /boards/one/STATUS.DAT.\r\n\r\n"),
      std::string::npos)
      << ledger.h.output();
  EXPECT_EQ(ledger.h.dir.read("ledger.db"), before);
  ledger.statusPath = kStatus;
  EXPECT_EQ(ledger.record(), std::nullopt);
  EXPECT_EQ(ledger.traffic(), "1994-12-01 AAA 3/1\n1994-12-01 BBB 2/0\n1994-12-02 AAA 5/0\n1994-12-02 BBB 0/4\n");
}

// A log held in memory.
class StringLog final : public PositionedSource {
 public:
  explicit StringLog(std::string bytes) : bytes_(std::move(bytes)) {}
  long readAt(std::uint64_t offset, char* buffer, std::size_t size) const override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(size, bytes_.size() - offset);
    std::copy_n(bytes_.data() + offset, n, buffer);
    return static_cast<long>(n);
  }

 private:
  std::string bytes_;
};

// A history of the first layout, as an earlier version left it: a row per
// log path, the path in the board's code page. A run brings it up to date:
// its traffic kept, its logs known by their bytes (the log it read goes on
// where it stopped), the paths turned into UTF-8, the board its own.
TEST(LedgerLayout, AHistoryOfTheFirstLayoutIsBroughtUpToDate) {
  Ledger ledger;
  const std::optional<history::LogIdentity> day1 = history::identify(StringLog(kDay1), 0, kDay1.size());
  ASSERT_TRUE(day1);
  {
    history::Database v1(ledger.db, history::Access::Write, 1000);
    v1.exec(R"sql(
      CREATE TABLE traffic (day TEXT NOT NULL, name TEXT NOT NULL, inbound INTEGER NOT NULL,
        outbound INTEGER NOT NULL, PRIMARY KEY (day, name)) WITHOUT ROWID;
      CREATE TABLE bases (entry INTEGER PRIMARY KEY, board_number INTEGER NOT NULL, file_name TEXT NOT NULL,
        type TEXT NOT NULL, name TEXT NOT NULL);
      CREATE TABLE runs (id INTEGER PRIMARY KEY, at TEXT NOT NULL, log TEXT NOT NULL, bytes_added INTEGER NOT NULL,
        lines_added INTEGER NOT NULL, period_start TEXT NOT NULL, period_end TEXT NOT NULL);
      CREATE TABLE logs (log TEXT PRIMARY KEY, section_header TEXT NOT NULL, prefix_length INTEGER NOT NULL,
        prefix_hash INTEGER NOT NULL, offset INTEGER NOT NULL, rest_prefix_length INTEGER,
        rest_prefix_hash INTEGER, rest_offset INTEGER);
      INSERT INTO traffic VALUES ('1994-12-01', 'AAA', 3, 1), ('1994-12-01', 'BBB', 2, 0);
      INSERT INTO logs VALUES ('C:\OLD\T)sql"
            "\x82"
            R"sql(L.LOG', '', 10, 99, 10, NULL, NULL, NULL);
      PRAGMA application_id = 1364610119;
      PRAGMA user_version = 1;
    )sql");
    history::Statement log(v1, "INSERT INTO logs VALUES ('C:\\TELEMAIL.LOG', '', ?, ?, ?, NULL, NULL, NULL)");
    log.bind(1, static_cast<std::int64_t>(day1->prefixLength))
        .bind(2, static_cast<std::int64_t>(day1->prefixHash))
        .bind(3, static_cast<std::int64_t>(day1->offset))
        .run();
  }
  ledger.write(kDay1 + kDay2 + kDay3);
  EXPECT_EQ(ledger.record(), std::nullopt) << ledger.h.output();
  EXPECT_EQ(ledger.traffic(), kAll);
  history::Database database(ledger.db, history::Access::ReadOnly, 1000);
  EXPECT_EQ(database.queryInt("PRAGMA user_version"), 3);
  // The bases the run left out of its report, for the views to tell them
  // from names that are no base of the board.
  history::Statement leftOut(database, "SELECT board_number, file_name, type, name, reason FROM left_out");
  ASSERT_TRUE(leftOut.step());
  EXPECT_EQ(leftOut.integer(0), 2);
  EXPECT_EQ(leftOut.text(1) + "," + leftOut.text(2) + "," + leftOut.text(3) + "," + leftOut.text(4),
            "BBB,echomail,Bee,skipped");
  EXPECT_FALSE(leftOut.step());
  history::Statement logs(database, "SELECT log FROM logs ORDER BY id");
  ASSERT_TRUE(logs.step());
  EXPECT_EQ(logs.text(0), "C:\\OLD\\T\u00e9L.LOG");
  history::Statement board(database, "SELECT status_path FROM board");
  ASSERT_TRUE(board.step());
  EXPECT_EQ(board.text(0), kStatus);
}

// The path a log was read by is kept in UTF-8, like every other text.
TEST(LedgerLayout, ALogsPathIsKeptInUtf8) {
  Ledger ledger;
#ifdef _WIN32
  // The host names it in wide characters: code page 437's 0x82 is \u00e9.
  std::ofstream(std::filesystem::path(ledger.h.dir.path()) / L"T\u00e9L.LOG", std::ios::binary) << kDay1;
#else
  ledger.h.dir.write("T\x82L.LOG", kDay1);
#endif
  ledger.path = "C:\\T\x82L.LOG";
  EXPECT_EQ(ledger.record(), std::nullopt) << ledger.h.output();
  history::Database database(ledger.db, history::Access::ReadOnly, 1000);
  history::Statement logs(database, "SELECT log FROM logs");
  ASSERT_TRUE(logs.step());
  EXPECT_EQ(logs.text(0), "C:\\T\u00e9L.LOG");
}

// The pass alone: where it stops and how it dates and sums each section.
TEST(LogPass, StopsAtTheLastWholeLineAndHandsOnEachSection) {
  struct Case {
    const char* name;
    std::string log;
    std::size_t end;  // bytes taken
    std::uint64_t lines;
    std::string sections;
  };
  const std::string header = headerLine(12, 5, 94) + "\r\n";
  const std::string unfinished = "  Inbound  (A) - 4";
  const std::vector<Case> cases = {
      {"whole lines", header + in("A", 2) + out("A", 3) + in("B", 1), 0, 4, "1994-12-05 A 2/3 B 1/0;"},
      {"an unfinished last line stays", header + in("A", 2) + unfinished, header.size() + in("A", 2).size(), 2,
       "1994-12-05 A 2/0;"},
      {"a bare CR ends a line", header + unfinished + " of 4\r", 0, 2, "1994-12-05 A 4/0;"},
      {"Ctrl-Z ends the text", header + in("A", 2) + "\x1a" + in("A", 9), header.size() + in("A", 2).size(), 2,
       "1994-12-05 A 2/0;"},
      {"lines before any header and a header of no calendar day",
       in("A", 1) + "----------  Thu 31 Feb 94\r\n" + in("A", 6), 0, 3, " A 1/0; A 6/0;"},
      {"two sections", header + in("A", 2) + headerLine(12, 6, 94) + "\r\n" + in("A", 5), 0, 4,
       "1994-12-05 A 2/0;1994-12-06 A 5/0;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StringLog log(c.log);
    std::string sections;
    const history::PassResult result =
        history::passOverLog(log, 0, c.log.size(), HeaderDate{}, [&](const std::string& day, const auto& counts) {
          sections += day;
          for (const auto& [name, n] : std::map<std::string, BaseCounts>(counts.begin(), counts.end())) {
            sections += " " + name + " " + std::to_string(n.inbound) + "/" + std::to_string(n.outbound);
          }
          sections += ";";
        });
    EXPECT_EQ(result.end, c.end != 0 ? c.end : c.log.size());
    EXPECT_EQ(result.lines, c.lines);
    EXPECT_EQ(sections, c.sections);
  }
}

// A run that starts inside a section dates its lines by the header before
// it, and the offset it stops at is where the next run starts.
TEST(LogPass, GoesOnFromAnOffsetUnderTheSectionOpenThere) {
  const std::string log = kDay1 + in("AAA", 4);
  HeaderDate open;
  readHeaderDate(headerLine(12, 1, 94), open);
  std::string day;
  const history::PassResult result = history::passOverLog(
      StringLog(log), kDay1.size(), log.size(), open, [&](const std::string& d, const history::SectionCounts& counts) {
        day = d + " " + std::to_string(counts.at("AAA").inbound);
      });
  EXPECT_EQ(day, "1994-12-01 4");
  EXPECT_EQ(result.end, log.size());
  EXPECT_EQ(result.lines, 1U);
}

// A log of every kind of line, line end and section, with a Ctrl-Z now and
// then and often a last line still being written: the board's bases and
// unknown names, lines that move no message, headers of December 1994 to
// 1999 and headers that name no month, lines longer than the reader keeps.
std::string drawLog(Draw& draw) {
  static constexpr std::string_view kNames[] = {"AAA", "BBB", "ZZZ", "aaa", "", "LONGNAME9"};
  static constexpr std::string_view kMonths[] = {"Dec", "Dec", "Jan", "Xyz", ""};
  static constexpr std::string_view kEnds[] = {"\r\n", "\r\n", "\n", "\r", "\n\r", "\r\r\n"};
  std::string text;
  for (int n = 0, lines = 1 + static_cast<int>(draw.next(60)); n < lines; ++n) {
    const unsigned kind = draw.next(10);
    const std::string name(draw.pick(kNames));
    if (kind < 3) {
      text += "  Inbound  (" + name + ") - " + std::to_string(draw.next(4) == 0 ? 0 : draw.next(70000)) + " of 9";
    } else if (kind < 6) {
      text += "  Outbound (" + name + "): " + std::to_string(draw.next(20)) + " of 9 messages";
    } else if (kind < 8) {
      text += "----------  Mon " + std::to_string(10 + draw.next(20)) + " " + std::string(draw.pick(kMonths)) + " 9" +
              std::to_string(draw.next(10)) + " 08:23:16";
    } else if (kind < 9) {
      text += std::string(250 + draw.next(20), '-') + "  Inbound  (AAA) - 1 of 1";
    } else {
      text += "Mail run ended";
    }
    text += draw.pick(kEnds);
  }
  if (draw.next(2) == 0) text += "  Outbound (AAA): 4";  // still being written
  if (draw.next(4) == 0) {
    // Anywhere, or often in the last line, which it then ends.
    const unsigned length = static_cast<unsigned>(text.size());
    const unsigned near = draw.next(2) == 0 || length < 20 ? 0 : length - 20;
    text.insert(near + draw.next(length - near + 1), "\x1a");
  }
  return text;
}

// The quick pass against the careful one on drawn logs, taken from where
// a careful pass over a shorter log stopped, up to a length that may cut a
// line; read in stretches of a byte to a few hundred by one to four
// threads.
TEST(LogPass, QuickWayGivesWhatTheCarefulWayGives) {
  static constexpr std::size_t kBytes[] = {1, 2, 7, 64, 300};
  const BaseTable board = [] {
    BaseTable table = tableOf({"AAA", "BBB"});
    table.unselected.push_back({ShortText<8>("ZZZ"), 9, true, "Zed", kEchoMailBase});
    return table;
  }();
  Draw draw(19);
  for (int round = 0; round < 300; ++round) {
    const std::string text = drawLog(draw);
    const LogAt log(text);
    const unsigned length = static_cast<unsigned>(text.size());
    const std::uint64_t before = draw.next(length + 1);
    const std::uint64_t size = before + draw.next(length - static_cast<unsigned>(before) + 1);
    // Where a run over the log as it was before stopped, and the section
    // open there.
    HeaderDate section;
    const history::PassResult earlier = history::passOverLog(log, 0, before, section, [](const auto&, const auto&) {});
    const StretchPlan plan{1 + draw.next(4), draw.pick(kBytes), draw.next(3)};
    for (const FastPath path : runnablePaths()) {
      ASSERT_EQ(quickPass(log, earlier.end, size, earlier.section, board, plan, path),
                carefulPass(log, earlier.end, size, earlier.section))
          << "round " << round << " from " << earlier.end << " to " << size << ", " << plan.threads
          << " threads, stretches of " << plan.bytes;
    }
  }
}

// Runs that read the report's window with the ledger's lines against the
// careful pass, on drawn logs: a first run over part of the log, then one
// over all of it, each with a window of drawn FROM and TO dates (or none).
// Whatever the window, the ledger must hold what the careful pass reads.
TEST(LedgerWindow, LinesSharedWithTheWindowAreAddedAsTheCarefulPassAddsThem) {
  Draw draw(23);
  int shared = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string text = drawLog(draw);
    auto drawDate = [&] {
      return draw.next(3) == 0 ? MailDate{}
                               : MailDate{12, static_cast<std::uint8_t>(10 + draw.next(20)),
                                          static_cast<std::uint8_t>(90 + draw.next(10))};
    };
    Ledger ledger(DateWindow{drawDate(), drawDate()});
    // The log as the first run finds it: cut anywhere, or after a line.
    std::size_t before = draw.next(static_cast<unsigned>(text.size()) + 1);
    if (draw.next(2) == 0) before = std::min(text.find('\n', before), text.size() - 1) + 1;
    // What the ledger should hold: the careful pass over each run's log.
    std::map<std::pair<std::string, std::string>, BaseCounts> sums;
    auto expect = [&](std::uint64_t from, std::uint64_t size, const HeaderDate& section) {
      return history::passOverLog(LogAt(text), from, size, section,
                                  [&](const std::string& day, const history::SectionCounts& counts) {
                                    for (const auto& [name, base] : counts) {
                                      sums[{day, name}].inbound += base.inbound;
                                      sums[{day, name}].outbound += base.outbound;
                                    }
                                  });
    };
    // A run whose FROM date no header reaches ends before it adds a line.
    int recorded = 0;
    ledger.write(text.substr(0, before));
    history::PassResult first{.end = 0, .lines = 0, .section = {}, .failed = false};
    if (ledger.record() != ExitCode::Aborted) {
      first = expect(0, before, HeaderDate{});
      ++recorded;
    }
    ledger.write(text);
    if (ledger.record() != ExitCode::Aborted) {
      expect(first.end, text.size(), first.section);
      ++recorded;
    }
    if (recorded == 0) continue;  // the ledger was never made
    std::string expected;
    for (const auto& [key, base] : sums) {
      expected += key.first + " " + key.second + " " + std::to_string(base.inbound) + "/" +
                  std::to_string(base.outbound) + "\n";
    }
    ASSERT_EQ(ledger.traffic(), expected) << "from " << before << " of " << text.size();
    shared += ledger.shared;
  }
  // A run shares only when the ledger lacks the whole window, and the window
  // ends at a whole line: a fair share of runs did, so that way was tried.
  EXPECT_GT(shared, 40);
}

}  // namespace
}  // namespace qv::test
