// Sixteen runs started together on one board, all appending to one report
// file (a sysop's scheduler firing several jobs at once): each run completes,
// and the file holds its history followed by sixteen whole reports, none of
// them interleaved with another.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_board.h"

namespace qv::test {
namespace {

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

  constexpr int kRuns = 16;
  std::vector<ProgramRun> runs(kRuns);
  std::latch start(kRuns);
  std::vector<std::thread> threads;
  threads.reserve(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      runs[static_cast<std::size_t>(i)] = board.run({});
    });
  }
  for (std::thread& t : threads) t.join();

  for (const ProgramRun& run : runs) {
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Done:  Processed 40 bases.\r\n\r\n"), std::string::npos) << run.output;
  }
  std::string expected = history;
  for (int i = 0; i < kRuns; ++i) expected += report;
  EXPECT_EQ(board.report(), expected);
}

}  // namespace
}  // namespace qv::test
