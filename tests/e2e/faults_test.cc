// Whole runs that meet failing files: a full device, report files the run may
// not write, input files it may not read, files cut short, and a log that
// another process erases while the report is being written. Every one ends
// with its message and code, and none loses the report's history or erases a
// log whose report was not completely written. Permission cases run
// unprivileged: as nobody when the suite runs as root (root reads and writes
// everything), else as the user who runs the suite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_board.h"

namespace qv::test {
namespace {

const std::string& kClosing = E2eBoard::kClosing;
const std::string kReading = "Reading C:\\BBS\\STATUS.DAT . . .\r\nReading C:\\BBS\\DATA\\BOARDS.DAT . . .\r\n";
const std::string kProcessing = "Processing C:\\BBS\\TELEMAIL.LOG . . .\r\n";
const std::string kWriting = "Writing report to C:\\BBS\\QUOR.VEX. . .\r\n";

std::string ioError(const std::string& operation, const std::string& name) {
  return "\r\n\r\nError " + operation + " " + name + "\r\n\r\n";
}

class FaultBoard : public ::testing::Test {
 protected:
  FaultBoard() : board("Fault Line") {
    board.addBase("Fido Sysops", "FIDOSYS", kEchoMail);
    board.addBase("C Programmers", "C_ECHO", kEchoMail);
    board.writeLog(kLog);
  }

  // The unprivileged run must be able to write the report in C:\BBS.
  void openBoardDirectory() { ASSERT_EQ(::chmod(board.dir.at("BBS").c_str(), 0777), 0); }

  // Runs /P unprivileged with the report C:\BBS\QUOR.VEX as history (or
  // none) and the board directory in dirMode: the report and the log stay as
  // they were.
  void expectReportLeftUntouched(const char* what, const std::string* history, mode_t reportMode, mode_t dirMode) {
    std::string report = board.dir.at("BBS/QUOR.VEX");
    ::unlink(report.c_str());
    if (history != nullptr) {
      board.dir.write("BBS/QUOR.VEX", *history);
      ASSERT_EQ(::chmod(report.c_str(), reportMode), 0);
    }
    ASSERT_EQ(::chmod(board.dir.at("BBS").c_str(), dirMode), 0);
    ProgramRun run = board.run({"/P"}, true);
    EXPECT_EQ(run.exitCode, 6) << what << run.errors;
    EXPECT_EQ(run.output,
              E2eBoard::kBanner + kReading + kProcessing + kWriting + ioError("opening", "C:\\BBS\\QUOR.VEX"))
        << what;
    EXPECT_EQ(board.report(), history != nullptr ? *history : "<missing>") << what;
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog) << what;
  }

  static inline const std::string kLog =
      "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n"
      "  Inbound  (FIDOSYS) - 12 of 12 messages tossed\r\n"
      "  Outbound (C_ECHO): 3 of 3 messages exported\r\n";

  E2eBoard board;
};

// A symbolic link in the board's drive, removed before the temporary
// directory is cleaned (which would otherwise change the device's mode).
struct DeviceLink {
  DeviceLink(const std::string& link, const char* device) : path(link) {
    EXPECT_EQ(::symlink(device, path.c_str()), 0);
  }
  ~DeviceLink() { ::unlink(path.c_str()); }
  std::string path;
};

TEST_F(FaultBoard, AReportOnAFullDeviceFailsWritingAndKeepsTheLog) {
  board.dir.mkdir("DEV");
  DeviceLink full(board.dir.at("DEV/FULL"), "/dev/full");
  for (bool unprivileged : {false, true}) {
    ProgramRun run = board.run({"/P", "/R:C:\\DEV\\FULL"}, unprivileged);
    EXPECT_EQ(run.exitCode, 6) << run.errors;
    EXPECT_EQ(run.output, E2eBoard::kBanner + kReading + kProcessing + "Writing report to C:\\DEV\\FULL. . .\r\n" +
                              ioError("writing", "C:\\DEV\\FULL"));
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog);
  }
}

const std::string kHistory = "last month's report\r\n";

TEST_F(FaultBoard, AReportTheRunMayNotWriteIsLeftUntouched) {
  // Read-only as DOS sees it: the owner-write bit is clear, whoever runs it.
  expectReportLeftUntouched("read-only report", &kHistory, 0444, 0777);
  // No write bit for the one who runs it, owner or not.
  expectReportLeftUntouched("no report, directory not writable", nullptr, 0, 0555);
}

TEST_F(FaultBoard, AReportOwnedByAnotherUserIsLeftUntouched) {
  // Only root can hand a file to another user; CI runs the suite as root.
  if (!suiteRunsAsRoot()) GTEST_SKIP() << "needs root, to give the report to a user other than the run's";
  expectReportLeftUntouched("report owned by another user", &kHistory, 0644, 0777);
}

TEST_F(FaultBoard, AnUnreadableInputFileFailsOpening) {
  openBoardDirectory();
  board.dir.write("BBS/SKIP.LST", "NOTHING\r\n");
  board.dir.write("BBS/RUN.CFG", "DONETMAIL=YES\r\n");
  struct Case {
    const char* file;  // made unreadable
    std::vector<std::string> args;
    std::string console;
  } cases[] = {
      {"BBS/STATUS.DAT", {}, "Reading C:\\BBS\\STATUS.DAT . . ." + ioError("opening", "C:\\BBS\\STATUS.DAT")},
      {"BBS/DATA/BOARDS.DAT",
       {},
       kReading.substr(0, kReading.size() - 2) + ioError("opening", "C:\\BBS\\DATA\\BOARDS.DAT")},
      {"BBS/SKIP.LST",
       {"/X:skip.lst"},
       "Reading C:\\BBS\\STATUS.DAT . . .\r\nReading skip file SKIP.LST . . ." + ioError("opening", "SKIP.LST")},
      {"BBS/RUN.CFG", {"@run.cfg"}, "Reading configuration file RUN.CFG. . ." + ioError("opening", "RUN.CFG")},
      {"BBS/TELEMAIL.LOG",
       {"/P"},
       kReading + "Processing C:\\BBS\\TELEMAIL.LOG . . ." + ioError("opening", "C:\\BBS\\TELEMAIL.LOG")},
  };
  for (const Case& c : cases) {
    std::string host = board.dir.at(c.file);
    ASSERT_EQ(::chmod(host.c_str(), 0000), 0);
    ProgramRun run = board.run(c.args, true);
    ASSERT_EQ(::chmod(host.c_str(), 0644), 0);
    EXPECT_EQ(run.exitCode, 6) << c.file << run.errors;
    EXPECT_EQ(run.output, E2eBoard::kBanner + c.console) << c.file;
    EXPECT_EQ(board.report(), "<missing>") << c.file;
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog) << c.file;
  }
}

TEST_F(FaultBoard, BoardFilesCutShortFailReadingBeforeAnyReport) {
  std::string boards = board.dir.read("BBS/DATA/BOARDS.DAT");
  std::string status = board.dir.read("BBS/STATUS.DAT");
  struct Case {
    const char* file;
    std::string bytes;
    std::string console;
  } cases[] = {
      {"BBS/DATA/BOARDS.DAT", boards.substr(0, 223 + 50),
       kReading.substr(0, kReading.size() - 2) + ioError("reading", "C:\\BBS\\DATA\\BOARDS.DAT")},
      {"BBS/DATA/BOARDS.DAT", boards.substr(0, 222),
       kReading.substr(0, kReading.size() - 2) + ioError("reading", "C:\\BBS\\DATA\\BOARDS.DAT")},
      {"BBS/STATUS.DAT", status.substr(0, 5665),
       "Reading C:\\BBS\\STATUS.DAT . . ." + ioError("reading", "C:\\BBS\\STATUS.DAT")},
  };
  for (const Case& c : cases) {
    board.dir.write(c.file, c.bytes);
    ProgramRun run = board.run({"/P"});
    board.dir.write("BBS/DATA/BOARDS.DAT", boards);
    board.dir.write("BBS/STATUS.DAT", status);
    EXPECT_EQ(run.exitCode, 6) << c.bytes.size();
    EXPECT_EQ(run.output, E2eBoard::kBanner + c.console) << c.bytes.size();
    EXPECT_EQ(board.report(), "<missing>");
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog);
  }
}

TEST_F(FaultBoard, ALogCutShortCountsWhatIsThere) {
  struct Case {
    std::string tail;  // the log's last, unfinished line
    std::string fidoRow;
  } cases[] = {
      {"  Inbound  (FIDOSYS) - 5 of", "         17          0"},  // the count is complete
      {"  Inbound  (FIDOSYS) - 5", "         12          0"},     // no "of": counts nothing
      {"  Inbound  (FIDO", "         12          0"},
      {"----------  Mon 12 D", "         12          0"},  // a header cut in its date
      {"\r", "         12          0"},                    // a line end cut in two
  };
  for (const Case& c : cases) {
    board.writeLog(kLog + c.tail);
    board.dir.write("BBS/QUOR.VEX", "");
    ProgramRun run = board.run({});
    EXPECT_EQ(run.exitCode, 0) << c.tail;
    std::string report = board.report();
    EXPECT_NE(report.find("Fido Sysops" + std::string(29, ' ') + c.fidoRow + "\r\n"), std::string::npos)
        << c.tail << "\n"
        << report;
    EXPECT_EQ(report.substr(report.size() - kClosing.size()), kClosing);
  }
}

// The run's single report write goes into a pipe the test holds open with a
// small buffer, so the run waits there, after the scan, until the test reads.
// Meanwhile the test erases the log, as a sysop's cleanup job might.
TEST(LogErasedMeanwhile, TheReportIsCompleteAndTheEraseFails) {
  E2eBoard board("Race Condition BBS");
  std::string log = "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n";
  for (int i = 0; i < 150; ++i) {
    std::string file = "BASE" + std::to_string(i);
    board.addBase("Echo area number " + std::to_string(i), file, kEchoMail);
    if (i % 7 == 0) log += "  Inbound  (" + file + ") - " + std::to_string(i) + " of 999 tossed\r\n";
  }
  board.writeLog(log);

  // The report a normal run writes, for comparison.
  ASSERT_EQ(board.run({}).exitCode, 0);
  const std::string complete = board.report();
  ASSERT_GT(complete.size(), 3u * 4096u);
  std::string fifo = board.dir.at("BBS/QUOR.VEX");
  ASSERT_EQ(::unlink(fifo.c_str()), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  int pipe = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(pipe, 0);
  ASSERT_EQ(::fcntl(pipe, F_SETPIPE_SZ, 4096), 4096);

  std::atomic<bool> finished{false};
  ProgramRun run;
  std::thread program([&] {
    run = board.run({"/P"});
    finished = true;
  });

  pollfd ready{pipe, POLLIN, 0};
  bool started = ::poll(&ready, 1, 60000) == 1;
  EXPECT_TRUE(started) << "the report write never began";
  if (started) {
    EXPECT_EQ(::unlink(board.dir.at("BBS/TELEMAIL.LOG").c_str()), 0);
  }

  std::string written;
  char buffer[4096];
  while (true) {
    bool last = finished;  // read once more after the run has ended
    ssize_t got;
    while ((got = ::read(pipe, buffer, sizeof buffer)) > 0) written.append(buffer, static_cast<std::size_t>(got));
    if (last) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  program.join();
  ::close(pipe);

  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(run.output,
            E2eBoard::kBanner + kReading + kProcessing + kWriting + ioError("erasing", "C:\\BBS\\TELEMAIL.LOG"));
  EXPECT_EQ(written, complete);
}

}  // namespace
}  // namespace qv::test
