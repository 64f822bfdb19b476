// Whole runs that meet failing files: a full device, report files the run may
// not write, input files it may not read, files cut short, and a log that
// another process erases while the report is being written. Every one ends
// with its message and code, and none loses the report's history or erases a
// log whose report was not completely written. Permission cases run
// unprivileged: as nobody when the suite runs as root (root reads and writes
// everything), else as the user who runs the suite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_board.h"
#include "support/in_process_run.h"

#ifdef _WIN32
#include "platform/host_file.h"

// The C runtime's nearest to a descriptor no child inherits; its bytes
// stay as they are, not a text file's.
#define O_CLOEXEC (O_NOINHERIT | O_BINARY)
#endif

namespace qv::test {
namespace {

const std::string& kClosing = E2eBoard::kClosing;
const std::string kReading = "Reading C:\\BBS\\STATUS.DAT . . .\r\nReading C:\\BBS\\DATA\\BOARDS.DAT . . .\r\n";
const std::string kProcessing = "Processing C:\\BBS\\TELEMAIL.LOG . . .\r\n";
const std::string kWriting = "Writing report to C:\\BBS\\QUOR.VEX. . .\r\n";

// write(2) of all of text, as the C runtime of either host takes a count.
long writeAll(int fd, const std::string& text) {
#ifdef _WIN32
  return ::write(fd, text.data(), static_cast<unsigned>(text.size()));
#else
  return ::write(fd, text.data(), text.size());
#endif
}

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

  // Runs /P (unprivileged unless asked otherwise) with the report
  // C:\BBS\QUOR.VEX as history (or none) and the board directory in dirMode:
  // the report and the log stay as they were.
  void expectReportLeftUntouched(const char* what, const std::string* history, mode_t reportMode, mode_t dirMode,
                                 bool unprivileged = true) {
    std::string report = board.dir.at("BBS/QUOR.VEX");
    ::unlink(report.c_str());
    if (history != nullptr) {
      board.dir.write("BBS/QUOR.VEX", *history);
      ASSERT_EQ(::chmod(report.c_str(), reportMode), 0);
    }
    ASSERT_EQ(::chmod(board.dir.at("BBS").c_str(), dirMode), 0);
    ProgramRun run = board.run({"/P"}, unprivileged);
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

// The report on a device that is always full (D: is the host's /dev): the
// write fails, and nothing is purged.
TEST_F(FaultBoard, AReportOnAFullDeviceFailsWritingAndKeepsTheLog) {
#ifdef _WIN32
  GTEST_SKIP() << "needs the host's /dev/full as a DOS drive: a drive map, which Windows does not take";
#else
  board.moreDrives = ";D=/dev";
  for (bool unprivileged : {false, true}) {
    ProgramRun run = board.run({"/P", "/R:D:\\FULL"}, unprivileged);
    EXPECT_EQ(run.exitCode, 6) << run.errors;
    EXPECT_EQ(run.output, E2eBoard::kBanner + kReading + kProcessing + "Writing report to D:\\FULL. . .\r\n" +
                              ioError("writing", "D:\\FULL"));
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog);
  }
#endif
}

const std::string kHistory = "last month's report\r\n";

// A size limit met part way, and a disk that fills: the write fails, the
// report is cut back to what it held, so the next report follows it
// directly; the log stays.
TEST_F(FaultBoard, AFailedAppendLeavesNoFragment) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a file size limit (RLIMIT_FSIZE), which Windows does not have";
#else
  board.dir.write("BBS/QUOR.VEX", kHistory);
  ProgramOptions options;
  options.fileSizeLimit = static_cast<long>(kHistory.size()) + 48;
  ProgramRun run = board.run({"/P"}, options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(run.output,
            E2eBoard::kBanner + kReading + kProcessing + kWriting + ioError("writing", "C:\\BBS\\QUOR.VEX"));
  EXPECT_EQ(board.report(), kHistory);
  EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog);
#endif
}

TEST_F(FaultBoard, AReportTheRunMayNotWriteIsLeftUntouched) {
  // Read-only as DOS sees it: the owner-write bit is clear, whoever runs it,
  // root's cron job included.
  for (bool unprivileged : {false, true}) {
    expectReportLeftUntouched("read-only report", &kHistory, 0444, 0777, unprivileged);
  }
#ifndef _WIN32
  // No write bit for the one who runs it, owner or not (Windows has no
  // such mode for a directory: its read-only attribute does not stop a new
  // file).
  expectReportLeftUntouched("no report, directory not writable", nullptr, 0, 0555);
#endif
}

TEST_F(FaultBoard, AReportOwnedByAnotherUserIsLeftUntouched) {
  // Only root can hand a file to another user; CI runs the suite as root.
  if (!suiteRunsAsRoot()) GTEST_SKIP() << "needs root, to give the report to a user other than the run's";
  expectReportLeftUntouched("report owned by another user", &kHistory, 0644, 0777);
}

TEST_F(FaultBoard, AnUnreadableInputFileFailsOpening) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a file its owner may not read: a POSIX file mode";
#else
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
#endif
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

// The test holds the report's lock as another run would, so a /P run
// waits there, after its scan and before its purge, until act() has
// changed the log and the lock is let go: the race between the scan and
// the purge, made to happen every time.
ProgramRun runPausedAfterScan(const E2eBoard& board, const std::function<void()>& act, bool release = true) {
#ifdef _WIN32
  // Windows has no flock: the report's lock is taken as a run takes it.
  platform::HostFile report(::open(board.dir.at("BBS/QUOR.VEX").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  EXPECT_TRUE(report.isOpen());
  EXPECT_TRUE(report.lockExclusive(std::chrono::milliseconds(0)));
#else
  int report = ::open(board.dir.at("BBS/QUOR.VEX").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  EXPECT_GE(report, 0);
  EXPECT_EQ(::flock(report, LOCK_EX), 0);
#endif
  bool acted = false;
  ProgramOptions options;
  options.onOutput = [&](const std::string& output) {
    if (acted || output.find("Writing report to") == std::string::npos) return;
    acted = true;
    act();
#ifdef _WIN32
    if (release) report.close();
#else
    if (release) ::flock(report, LOCK_UN);
#endif
  };
  ProgramRun run = board.run({"/P"}, options);
  EXPECT_TRUE(acted);
#ifdef _WIN32
  report.close();
#else
  ::close(report);
#endif
  return run;
}

TEST_F(FaultBoard, ThePurgeDropsExactlyWhatTheScanRead) {
  ASSERT_EQ(board.run({}).exitCode, 0);
  const std::string report = board.report();
  const std::string log = board.dir.at("BBS/TELEMAIL.LOG");
  const std::string more = "  Inbound  (FIDOSYS) - 77 of 77 messages tossed\r\n";
  const std::string erasing = ioError("erasing", "C:\\BBS\\TELEMAIL.LOG");
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string end;       // the console after the report was written
    std::string logAfter;  // C:\BBS\TELEMAIL.LOG after the run
  };
  const std::vector<Case> cases = {
      {"lines appended meanwhile stay",
       [&] {
         int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
         EXPECT_EQ(writeAll(fd, more), static_cast<long>(more.size()));
         ::close(fd);
       },
       "Keeping " + std::to_string(more.size()) + " unread bytes in C:\\BBS\\TELEMAIL.LOG\r\n\r\n" +
           "Done:  Processed 2 bases.\r\n\r\n",
       more},
#ifndef _WIN32  // under wine an erased log keeps its name while the run has it open; none replaces it
      {"a log erased meanwhile is not erased again", [&] { EXPECT_EQ(::unlink(log.c_str()), 0); }, erasing,
       "<missing>"},
      {"a log replaced meanwhile is left alone",
       [&] {
         board.dir.write("BBS/NEW.LOG", more);
         std::error_code failed;  // over the log: std::filesystem replaces on either host
         std::filesystem::rename(board.dir.at("BBS/NEW.LOG"), log, failed);
         EXPECT_FALSE(failed) << failed.message();
       },
       erasing, more},
#endif
      {"a log renamed meanwhile is left alone",
       [&] {
         std::error_code failed;
         std::filesystem::rename(log, board.dir.at("BBS/TELEMAIL.OLD"), failed);
         EXPECT_FALSE(failed) << failed.message();
       },
       erasing, "<missing>"},
  };
  for (const Case& c : cases) {
    board.writeLog(kLog);
    ::unlink(board.dir.at("BBS/TELEMAIL.OLD").c_str());
    board.dir.write("BBS/QUOR.VEX", "");
    ProgramRun run = runPausedAfterScan(board, c.act);
    EXPECT_EQ(run.exitCode, c.end == erasing ? 6 : 0) << c.what;
    EXPECT_EQ(run.output, E2eBoard::kBanner + kReading + kProcessing + kWriting + c.end) << c.what;
    EXPECT_EQ(board.report(), report) << c.what;
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), c.logAfter) << c.what;
  }
  EXPECT_EQ(board.dir.read("BBS/TELEMAIL.OLD"), kLog);
}

// A mail processor that holds the log open for writing across the purge (a
// DOS program in an emulator keeps its handle for the whole mail run): the
// log is neither erased nor replaced, so what it writes afterwards is not
// lost. While it holds the log the purge waits (the lock's wait, here a
// short one), then leaves the log whole with the erasing error; once it
// lets go in time (within the real wait), the purge goes on and keeps what
// it wrote. The writer opens the log once the report is being written,
// after the scan and before the purge.
// One /P run with act() called once the report is being written (after the
// scan, before the purge) and lockWait for its waits. The stages run in the
// test's process where they can (POSIX); under wine the program itself
// runs, with the real wait. The output comes without the banner.
StagesRun runWithActAfterScan(const E2eBoard& board, std::chrono::milliseconds lockWait,
                              const std::function<void()>& act) {
#ifdef _WIN32
  (void)lockWait;
  const ProgramRun run = runPausedAfterScan(board, act);
  EXPECT_TRUE(run.output.starts_with(E2eBoard::kBanner)) << run.output;
  return {static_cast<ExitCode>(run.exitCode), run.output.substr(E2eBoard::kBanner.size())};
#else
  return runStagesOn(board, {"/P"}, lockWait, "Writing report to", act);
#endif
}

TEST_F(FaultBoard, ThePurgeNeverTakesTheLogFromAWriterThatHoldsItOpen) {
  ASSERT_EQ(board.run({}).exitCode, 0);
  const std::string report = board.report();
  const std::string log = board.dir.at("BBS/TELEMAIL.LOG");
  const std::string more = "  Inbound  (FIDOSYS) - 77 of 77 messages tossed\r\n";
  for (const bool letsGo : {false, true}) {
    SCOPED_TRACE(letsGo ? "the writer lets go during the wait" : "the writer holds on");
    board.writeLog(kLog);
    board.dir.write("BBS/QUOR.VEX", "");
    int writer = -1;
    std::thread closing;
    const auto began = std::chrono::steady_clock::now();
    const StagesRun run = runWithActAfterScan(board, letsGo ? platform::kLockWait : kShortWait, [&] {
      writer = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      EXPECT_EQ(writeAll(writer, more), static_cast<long>(more.size()));
      if (letsGo) {
        closing = std::thread([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          ::close(writer);
          writer = -1;
        });
      }
    });
    const auto took = std::chrono::steady_clock::now() - began;
    if (closing.joinable()) closing.join();
    if (writer >= 0) {
      // The mail run goes on writing through the handle it kept.
      EXPECT_EQ(writeAll(writer, more), static_cast<long>(more.size()));
      ::close(writer);
    }
    EXPECT_EQ(board.report(), report);
    if (letsGo) {
      EXPECT_EQ(run.exitCode, ExitCode::Done) << run.output;
      EXPECT_EQ(run.output, kReading + kProcessing + kWriting + "Keeping " + std::to_string(more.size()) +
                                " unread bytes in C:\\BBS\\TELEMAIL.LOG\r\n\r\n" + "Done:  Processed 2 bases.\r\n\r\n");
      EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), more);
    } else {
      EXPECT_GE(took, kShortWait);  // the writer was waited for
      EXPECT_EQ(run.exitCode, ExitCode::IoError) << run.output;
      EXPECT_EQ(run.output, kReading + kProcessing + kWriting + ioError("erasing", "C:\\BBS\\TELEMAIL.LOG"));
      EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog + more + more);
    }
  }
}

// A run that holds the report and never lets go (wedged on a dead network
// disk) stops the next one only for the lock's wait (here a short one).
TEST_F(FaultBoard, AReportHeldByAWedgedRunFailsOpeningAfterTheWait) {
#ifdef _WIN32
  // Under wine the program itself runs: the stages in-process need the
  // POSIX file system.
  board.dir.write("BBS/QUOR.VEX", "");
  ProgramRun run = runPausedAfterScan(
      board, [] {}, false);
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(run.output,
            E2eBoard::kBanner + kReading + kProcessing + kWriting + ioError("opening", "C:\\BBS\\QUOR.VEX"));
  EXPECT_EQ(board.report(), "");
  EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog);
#else
  board.dir.write("BBS/QUOR.VEX", "");
  const int holder = ::open(board.dir.at("BBS/QUOR.VEX").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const auto began = std::chrono::steady_clock::now();
  const StagesRun run = runStagesOn(board, {"/P"}, kShortWait);
  const auto took = std::chrono::steady_clock::now() - began;
  ::close(holder);
  EXPECT_GE(took, kShortWait);  // the holder was waited for
  EXPECT_EQ(run.exitCode, ExitCode::IoError);
  EXPECT_EQ(run.output, kReading + kProcessing + kWriting + ioError("opening", "C:\\BBS\\QUOR.VEX"));
  EXPECT_EQ(board.report(), "");
  EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog);
#endif
}

}  // namespace
}  // namespace qv::test
