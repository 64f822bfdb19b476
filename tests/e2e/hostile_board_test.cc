// Whole runs on a board set up by an attacker or by bad luck: files that
// are links, pipes or devices, a report that names an input, a log with
// traffic the run must not read, a lost console, little memory or stack, a
// current directory reached through a link or removed. Each run ends with
// its message and code, and writes or erases nothing it should not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_board.h"
#include "support/emulation.h"

namespace qv::test {
namespace {

const std::string kReading = "Reading C:\\BBS\\STATUS.DAT . . .\r\nReading C:\\BBS\\DATA\\BOARDS.DAT . . .\r\n";
const std::string kProcessing = "Processing C:\\BBS\\TELEMAIL.LOG . . .\r\n";
const std::string kErasing = "Erasing C:\\BBS\\TELEMAIL.LOG\r\n\r\n";

std::string ioError(const std::string& operation, const std::string& name) {
  return "\r\n\r\nError " + operation + " " + name + "\r\n\r\n";
}

class HostileBoard : public ::testing::Test {
 protected:
  HostileBoard() : board("Hostile Ground") {
    board.addBase("Fido Sysops", "FIDOSYS", kEchoMail);
    board.writeLog(kLog);
    board.dir.write("BBS/SKIP.LST", "NOTHING\r\n");
    board.dir.write("BBS/RUN.CFG", "DOECHOMAIL=YES\r\n");
  }

  static inline const std::string kLog =
      "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n"
      "  Inbound  (FIDOSYS) - 12 of 12 messages tossed\r\n";

  std::string writing(const std::string& report) const { return "Writing report to " + report + ". . .\r\n"; }

  E2eBoard board;
};

// /R: naming a file the run reads: nothing is written to it, and with /P
// the log stays.
TEST_F(HostileBoard, AReportThatNamesAnInputIsRefused) {
  std::error_code linked;
  std::filesystem::create_hard_link(board.dir.at("BBS/TELEMAIL.LOG"), board.dir.at("BBS/ALIAS.TXT"), linked);
  ASSERT_FALSE(linked) << linked.message();
  const std::vector<std::string> reports = {"C:\\BBS\\TELEMAIL.LOG", "C:\\BBS\\STATUS.DAT", "C:\\BBS\\DATA\\BOARDS.DAT",
                                            "C:\\BBS\\SKIP.LST",     "C:\\BBS\\RUN.CFG",    "C:\\BBS\\ALIAS.TXT"};
  for (const std::string& report : reports) {
    const std::map<std::string, std::string> before = {{"BBS/TELEMAIL.LOG", board.dir.read("BBS/TELEMAIL.LOG")},
                                                       {"BBS/STATUS.DAT", board.dir.read("BBS/STATUS.DAT")},
                                                       {"BBS/DATA/BOARDS.DAT", board.dir.read("BBS/DATA/BOARDS.DAT")},
                                                       {"BBS/SKIP.LST", board.dir.read("BBS/SKIP.LST")},
                                                       {"BBS/RUN.CFG", board.dir.read("BBS/RUN.CFG")}};
    ProgramRun run = board.run({"@RUN.CFG", "/X:SKIP.LST", "/N", "/P", "/R:" + report});
    EXPECT_EQ(run.exitCode, 6) << report;
    EXPECT_NE(run.output.find(writing(report) + ioError("opening", report)), std::string::npos) << run.output;
    for (const auto& [file, bytes] : before) EXPECT_EQ(board.dir.read(file), bytes) << report << ": " << file;
  }
}

// Root appending to a file another user planted as a link: never followed.
TEST_F(HostileBoard, AReportThatIsALinkIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "plants symbolic links, which Windows gives only to administrators or in developer mode";
#else
  const std::string target = board.dir.write("ROOT/.bashrc", "root's start-up file\n");
  struct Case {
    const char* what;
    std::string pointsTo;
  } cases[] = {{"a link to another file", target}, {"a dangling link", board.dir.at("ROOT/planted")}};
  for (const Case& c : cases) {
    const std::string link = board.dir.at("BBS/QUOR.VEX");
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(c.pointsTo.c_str(), link.c_str()), 0);
    ProgramRun run = board.run({"/P"});
    EXPECT_EQ(run.exitCode, 6) << c.what;
    EXPECT_EQ(run.output, E2eBoard::kBanner + kReading + kProcessing + writing("C:\\BBS\\QUOR.VEX") +
                              ioError("opening", "C:\\BBS\\QUOR.VEX"))
        << c.what;
    EXPECT_EQ(board.dir.read("ROOT/.bashrc"), "root's start-up file\n") << c.what;
    EXPECT_FALSE(board.dir.exists("ROOT/planted")) << c.what;
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog) << c.what;
  }
  // The real path is written as asked.
  ProgramRun run = board.run({"/R:C:\\ROOT\\.bashrc"});
  EXPECT_EQ(run.exitCode, 0);
#endif
}

// Files that are no plain files: a report that is a pipe (the run would read
// its own report) is refused; an input that is a pipe or an endless device
// is refused at once rather than waited on or read for ever; /P on a log
// that is a pipe is refused after the report.
TEST_F(HostileBoard, PipesAndDevicesWhereFilesBelong) {
#ifdef _WIN32
  GTEST_SKIP() << "needs named pipes made with mkfifo and /dev as a DOS drive: POSIX's";
#else
  board.moreDrives = ";D=/dev";
  struct Case {
    const char* fifo;  // made a pipe, "" for none
    std::vector<std::string> args;
    int code;
    std::string console;  // after the banner
  } cases[] = {
      {"BBS/QUOR.VEX",
       {"/P"},
       6,
       kReading + kProcessing + writing("C:\\BBS\\QUOR.VEX") + ioError("opening", "C:\\BBS\\QUOR.VEX")},
      {"BBS/STATUS.DAT", {}, 6, "Reading C:\\BBS\\STATUS.DAT . . ." + ioError("opening", "C:\\BBS\\STATUS.DAT")},
      {"BBS/DATA/BOARDS.DAT",
       {},
       6,
       "Reading C:\\BBS\\STATUS.DAT . . .\r\nReading C:\\BBS\\DATA\\BOARDS.DAT . . ." +
           ioError("opening", "C:\\BBS\\DATA\\BOARDS.DAT")},
      {"BBS/SKIP.LST",
       {"/X:SKIP.LST"},
       6,
       "Reading C:\\BBS\\STATUS.DAT . . .\r\nReading skip file SKIP.LST . . ." + ioError("opening", "SKIP.LST")},
      {"BBS/RUN.CFG", {"@RUN.CFG"}, 6, "Reading configuration file RUN.CFG. . ." + ioError("opening", "RUN.CFG")},
      {"", {"@D:\\ZERO"}, 6, "Reading configuration file D:\\ZERO. . ." + ioError("opening", "D:\\ZERO")},
  };
  for (const Case& c : cases) {
    std::string saved;
    if (*c.fifo != '\0') {
      saved = board.dir.read(c.fifo);
      ::unlink(board.dir.at(c.fifo).c_str());
      ASSERT_EQ(::mkfifo(board.dir.at(c.fifo).c_str(), 0666), 0);
    }
    ProgramRun run = board.run(c.args);
    if (*c.fifo != '\0') {
      ::unlink(board.dir.at(c.fifo).c_str());
      if (saved != "<missing>") board.dir.write(c.fifo, saved);
    }
    EXPECT_EQ(run.exitCode, c.code) << c.fifo;
    EXPECT_EQ(run.output, E2eBoard::kBanner + c.console) << c.fifo;
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog) << c.fifo;
  }
#endif
}

// A log that is a pipe is read (a mailer may feed it), but /P cannot purge it.
TEST_F(HostileBoard, APipeLogIsReadButNotPurged) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a log that is a named pipe made with mkfifo: POSIX's";
#else
  const std::string log = board.dir.at("BBS/TELEMAIL.LOG");
  ASSERT_EQ(::unlink(log.c_str()), 0);
  ASSERT_EQ(::mkfifo(log.c_str(), 0666), 0);
  // The mailer's side: its open waits until the run opens the log, then it
  // writes the log and closes, which ends the log.
  std::thread feeder([&] {
    int fd = ::open(log.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    EXPECT_EQ(::write(fd, kLog.data(), kLog.size()), static_cast<ssize_t>(kLog.size()));
    ::close(fd);
  });
  ProgramRun run = board.run({"/P"});
  // Should the run never have opened the log, this lets the feeder go.
  int release = ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  feeder.join();
  if (release >= 0) ::close(release);
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(run.output, E2eBoard::kBanner + kReading + kProcessing + writing("C:\\BBS\\QUOR.VEX") +
                            ioError("erasing", "C:\\BBS\\TELEMAIL.LOG"));
  EXPECT_NE(board.report().find("12"), std::string::npos);
#endif
}

// /P keeps what the run did not read: past a Ctrl-Z, or from the header
// that ended the window (the start header itself when it lay past the TO
// date), byte for byte and with the log's permissions.
TEST_F(HostileBoard, PurgeKeepsWhatTheRunDidNotRead) {
  const std::string day1 = "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n";
  const std::string traffic = "  Inbound  (FIDOSYS) - 12 of 12 messages tossed\r\n";
  const std::string day2 = "----------  Sat 10 Dec 94 02:00:07  Mail run started\r\n";
  const std::string late = "  Inbound  (FIDOSYS) - 7 of 7 messages tossed\r\n";
  struct Case {
    const char* what;
    std::string log;
    std::vector<std::string> args;
    std::string kept;  // "" when the log is erased
  } cases[] = {
      {"the whole window read", day1 + traffic + day2 + late, {"/P"}, ""},
      {"traffic behind a stray Ctrl-Z", day1 + traffic + "\x1a" + day2 + late, {"/P"}, day2 + late},
      {"a Ctrl-Z at the very end", day1 + traffic + "\x1a", {"/P"}, ""},
      {"traffic after the TO date", day1 + traffic + day2 + late, {"/P", "/T:12/09/94"}, day2 + late},
      {"a start header past the TO date", traffic + day2 + late, {"/T:12/01/94", "/F:12/10/94", "/P"}, day2 + late},
  };
  // The day-by-day scan that --json asks for reads the log its own way: it
  // must stop at the same byte.
  for (bool daily : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (daily ? ", counted by day" : "");
      std::vector<std::string> args = c.args;
      if (daily) args.push_back("--json=days.json");
      board.writeLog(c.log);
      ASSERT_EQ(::chmod(board.dir.at("BBS/TELEMAIL.LOG").c_str(), 0604), 0);
      ProgramRun run = board.run(args);
      EXPECT_EQ(run.exitCode, 0) << what;
      const std::string purge = c.kept.empty() ? kErasing
                                               : "Keeping " + std::to_string(c.kept.size()) +
                                                     " unread bytes in C:\\BBS\\TELEMAIL.LOG\r\n\r\n";
      EXPECT_NE(run.output.find(purge + "Done:  Processed 1 bases."), std::string::npos) << what << run.output;
      EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), c.kept.empty() ? "<missing>" : c.kept) << what;
#ifndef _WIN32  // Windows keeps a read-only attribute, not these modes
      struct stat st {};
      if (!c.kept.empty() && ::stat(board.dir.at("BBS/TELEMAIL.LOG").c_str(), &st) == 0) {
        EXPECT_EQ(st.st_mode & 07777, 0604u) << what;
      }
#endif
    }
  }
  // A read-only log that would keep a rest is refused like an erase.
  board.writeLog(day1 + traffic + day2 + late);
  ASSERT_EQ(::chmod(board.dir.at("BBS/TELEMAIL.LOG").c_str(), 0444), 0);
  ProgramRun run = board.run({"/P", "/T:12/09/94"});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_NE(run.output.find(ioError("erasing", "C:\\BBS\\TELEMAIL.LOG")), std::string::npos);
  EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), day1 + traffic + day2 + late);
}

// A lost console (standard output closed, or a reader that went away) does
// not stop the job: the report is written and the log purged.
TEST_F(HostileBoard, ALostConsoleDoesNotStopTheRun) {
  for (auto output : {ProgramOptions::Output::Closed, ProgramOptions::Output::Broken}) {
    board.writeLog(kLog);
    std::filesystem::remove(board.dir.at("BBS/QUOR.VEX"));
    ProgramOptions options;
    options.output = output;
    ProgramRun run = board.run({"/P"}, options);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(board.report().find("Fido Sysops"), std::string::npos);
    EXPECT_EQ(board.report().find("Quorvex v1.2 - network"), std::string::npos);  // no console line in it
    EXPECT_FALSE(board.dir.exists("BBS/TELEMAIL.LOG"));
  }
}

// Little stack and little memory: the scan fits a 64 KiB stack, and a
// board too large for the memory ends with a message and code 6, not a
// crash, with nothing written.
TEST_F(HostileBoard, LittleStackOrMemory) {
#ifdef _WIN32
  GTEST_SKIP() << "needs stack and data limits (RLIMIT_STACK, RLIMIT_DATA), which Windows does not have";
#else
  ProgramOptions small;
  small.stackLimit = 64L * 1024;
  ProgramRun run = board.run({"/P"}, small);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(board.report().find("Fido Sysops"), std::string::npos);

  if (const auto why = dataLimitDoesNotHold()) GTEST_SKIP() << *why;
  std::string boards;
  const std::string record = boardRecord("An echo area of a very large board", "AREA", kEchoMail);
  for (int i = 0; i < 200000; ++i) boards += record;
  board.writeBoards(boards);
  board.writeLog(kLog);
  board.dir.write("BBS/QUOR.VEX", "history\r\n");
  ProgramOptions tight;
  tight.dataLimit = 16L * 1024 * 1024;
  run = board.run({"/P"}, tight);
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_NE(run.output.find("\r\n\r\nOut of memory\r\n\r\n"), std::string::npos) << run.output;
  EXPECT_EQ(board.report(), "history\r\n");
  EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog);
#endif
}

// The board's directory reached through a link (an emulator's drive linked
// into the home directory) is on the drive; a removed one is said so.
TEST_F(HostileBoard, TheCurrentDirectoryThroughALinkOrRemoved) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a symbolic link, a drive map and a working directory removed under the run: POSIX's";
#else
  const std::string linked = board.dir.path() + "-link";
  ::unlink(linked.c_str());
  ASSERT_EQ(::symlink(board.dir.path().c_str(), linked.c_str()), 0);
  ProgramOptions options;
  options.cwd = board.dir.at("BBS");
  options.env = {"QUORVEX_DRIVES=C=" + linked};
  ProgramRun run = runProgram({}, options);
  ::unlink(linked.c_str());
  EXPECT_EQ(run.exitCode, 0) << run.output;

  board.dir.mkdir("GONE");
  options.cwd = board.dir.at("GONE");
  options.env = {"QUORVEX_DRIVES=C=" + board.dir.path()};
  options.removeCwd = true;
  ProgramRun removed = runProgram({}, options);
  EXPECT_EQ(removed.exitCode, 7);
  EXPECT_EQ(removed.output, E2eBoard::kBanner + "The current directory can't be found.\r\n\r\n");
#endif
}

}  // namespace
}  // namespace qv::test
