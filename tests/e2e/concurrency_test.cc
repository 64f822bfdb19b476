// Runs that meet at one report file (a sysop's scheduler firing several
// jobs at once, or a run that finds another writer holding the report): each
// run completes, and the file holds its history followed by whole reports,
// none of them interleaved with another.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_board.h"

namespace qv::test {
namespace {

#ifndef _WIN32
// True once the kernel lists a process waiting for a lock on the file with
// that inode ("->" marks a blocked request in /proc/locks); false when none
// shows within a minute.
bool someoneWaitsForLock(ino_t inode) {
  const std::string field = ":" + std::to_string(inode) + " ";
  for (int tries = 0; tries < 6000; ++tries) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      if (line.find("->") != std::string::npos && line.find(field) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}
#endif

// count runs of the program with args on board, let go at the same moment.
std::vector<ProgramRun> runAtOnce(const E2eBoard& board, int count, const std::vector<std::string>& args) {
  std::vector<ProgramRun> runs(static_cast<std::size_t>(count));
  std::latch start(count);
  std::vector<std::thread> threads;
  threads.reserve(runs.size());
  for (ProgramRun& run : runs) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      run = board.run(args);
    });
  }
  for (std::thread& t : threads) t.join();
  return runs;
}

TEST(ConcurrentRuns, SixteenRunsAppendSixteenWholeReports) {
  E2eBoard board("Busy Board");
  std::string log = "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n";
  for (int i = 0; i < 40; ++i) {
    std::string file = "AREA" + std::to_string(i);
    board.addBase("Echo area " + std::to_string(i), file, kEchoMail);
    if (i % 3 != 0) log += "  Inbound  (" + file + ") - " + std::to_string(i + 1) + " of 99 tossed\r\n";
    if (i % 4 == 0) log += "  Outbound (" + file + "): " + std::to_string(2 * i) + " of 99 exported\r\n";
  }
  board.writeLog(log);

  // One run alone gives the report every run must append.
  ASSERT_EQ(board.run({}).exitCode, 0);
  const std::string report = board.report();
  const std::string history = "reports of earlier months\r\n";
  board.dir.write("BBS/QUOR.VEX", history);

  const std::vector<ProgramRun> runs = runAtOnce(board, 16, {});

  for (const ProgramRun& run : runs) {
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Done:  Processed 40 bases.\r\n\r\n"), std::string::npos) << run.output;
  }
  std::string expected = history;
  for (std::size_t i = 0; i < runs.size(); ++i) expected += report;
  EXPECT_EQ(board.report(), expected);
}

// A run that finds the report held by another writer waits for it, and
// only then appends its one whole report.
TEST(ConcurrentRuns, ARunWaitsForTheReportLockThenAppendsOneReport) {
#ifdef _WIN32
  GTEST_SKIP() << "a lock's waiters are seen in Linux's /proc/locks; Windows lists none";
#else
  E2eBoard board("Patient Board");
  board.addBase("Fido Sysops", "FIDOSYS", kEchoMail);
  board.writeLog("----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n  Inbound  (FIDOSYS) - 3 of 3 tossed\r\n");
  ASSERT_EQ(board.run({}).exitCode, 0);
  const std::string report = board.report();
  const std::string history = "reports of earlier months\r\n";
  board.dir.write("BBS/QUOR.VEX", history);

  const int holder = ::open(board.dir.at("BBS/QUOR.VEX").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  struct stat st {};
  ASSERT_EQ(::fstat(holder, &st), 0);

  ProgramRun run;
  std::thread waiting([&] { run = board.run({}); });
  EXPECT_TRUE(someoneWaitsForLock(st.st_ino));
  EXPECT_EQ(board.report(), history);  // nothing written while it waits

  ::flock(holder, LOCK_UN);
  ::close(holder);
  waiting.join();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(board.report(), history + report);
#endif
}

// Four /P runs started together on one log take turns from scan to purge:
// one reports the traffic and erases the log, the others find it gone; the
// report file holds the traffic once.
TEST(ConcurrentRuns, PurgingRunsOnOneLogTakeTurns) {
  E2eBoard board("Turn Taking BBS");
  board.addBase("Fido Sysops", "FIDOSYS", kEchoMail);
  board.writeLog("----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n  Inbound  (FIDOSYS) - 3 of 3 tossed\r\n");
  ASSERT_EQ(board.run({}).exitCode, 0);
  const std::string report = board.report();
  std::filesystem::remove(board.dir.at("BBS/QUOR.VEX"));

  const std::vector<ProgramRun> runs = runAtOnce(board, 4, {"/P"});

  int done = 0;
  for (const ProgramRun& run : runs) {
    if (run.exitCode == 0) {
      ++done;
      continue;
    }
    // Too late to find the log, or found it and then waited its turn.
    const bool gone =
        run.exitCode == 3 ||
        (run.exitCode == 6 && run.output.find("Error opening C:\\BBS\\TELEMAIL.LOG") != std::string::npos);
    EXPECT_TRUE(gone) << run.output;
  }
  EXPECT_EQ(done, 1);
  EXPECT_EQ(board.report(), report);
  EXPECT_FALSE(board.dir.exists("BBS/TELEMAIL.LOG"));
}

}  // namespace
}  // namespace qv::test
