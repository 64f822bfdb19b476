// Where the files a run makes for the host may go: never onto a file the
// run reads or writes, never through a link or onto a device node, and not
// at all when their place is wrong, which is found before anything is
// written; and what killed runs left behind is cleared by the next one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/dir_snapshot.h"
#include "support/e2e_board.h"

namespace qv::test {
namespace {

const std::string kLog =
    "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n"
    "  Inbound  (FIDOSYS) - 3 of 3 tossed\r\n";

class OutputBoard : public ::testing::Test {
 protected:
  OutputBoard() {
    board.addBase("Fido Sysops", "FIDOSYS", kEchoMail);
    board.writeLog(kLog);
    board.dir.write("BBS/QUOR.VEX", "Reports of years gone by\r\n");
    board.dir.write("BBS/SKIP.LST", "NOSUCH\r\n");
    board.dir.write("BBS/RUN.CFG", "PURGELOG=NO\r\n");
    board.dir.mkdir("BBS/IN");
    board.dir.mkdir("BBS/OUT");
  }

  // The post options for the directory BBS/IN.
  std::vector<std::string> post() const { return {"--post=" + board.dir.at("BBS/IN"), "--post-address=2:250/10"}; }

  E2eBoard board;
};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A process number no process has: a child that has ended and been reaped.
#ifdef _WIN32
// (On Windows a run of the program that has ended, its handle closed.)
long deadProcess() { return runProgram({"--version"}, {}).processId; }
#else
pid_t deadProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}
#endif

TEST_F(OutputBoard, ADataFileOnAnyFileTheRunReadsOrWritesIsRefusedBeforeAnythingIsWritten) {
  // The history as earlier runs left it, and the log under a second name.
  ASSERT_EQ(board.run({"--history=H.DB"}).exitCode, 0);
  board.dir.write("BBS/QUOR.VEX", "Reports of years gone by\r\n");
  board.dir.write("BBS/IN/QUORVEX.SEQ", "00000001\n");
  std::error_code linked;
  std::filesystem::create_hard_link(board.dir.at("BBS/TELEMAIL.LOG"), board.dir.at("BBS/OUT/MAIL.LOG"), linked);
  ASSERT_FALSE(linked) << linked.message();

  struct Case {
    std::vector<std::string> args;
    std::string refused;  // the option and path the message names
  };
  const std::string hostLog = board.dir.at("BBS/TELEMAIL.LOG");
  const std::vector<Case> cases = {
      {{"--json=TELEMAIL.LOG"}, "--json=TELEMAIL.LOG"},
      {{"--json=" + hostLog}, "--json=" + hostLog},
      {{"--json=OUT/MAIL.LOG"}, "--json=OUT/MAIL.LOG"},  // a hard link to the log
      {{"--csv=QUOR.VEX"}, "--csv=QUOR.VEX"},
      {{"/R:OUT\\NEW.VEX", "--csv=OUT/NEW.VEX"}, "--csv=OUT/NEW.VEX"},  // a report not made yet
      {{"--html=STATUS.DAT"}, "--html=STATUS.DAT"},
      {{"--json=DATA/BOARDS.DAT"}, "--json=DATA/BOARDS.DAT"},
      {{"/X:SKIP.LST", "--csv=SKIP.LST"}, "--csv=SKIP.LST"},
      {{"@RUN.CFG", "--json=RUN.CFG"}, "--json=RUN.CFG"},
      {{"--history=H.DB", "--html=H.DB"}, "--html=H.DB"},
      {{"--history=H.DB", "--json=OUT/../H.DB-journal"}, "--json=OUT/../H.DB-journal"},
      {{"--history=H.DB", "--csv=H.DB-wal"}, "--csv=H.DB-wal"},
      {{"--history=NEW.DB", "--json=./NEW.DB"}, "--json=./NEW.DB"},  // a history not made yet
      {{"--json=OUT/run.txt", "--csv=OUT/run.txt"}, "--csv=OUT/run.txt"},
      {{"--json=OUT/run.txt", "--html=OUT/../OUT/run.txt"}, "--html=OUT/../OUT/run.txt"},
      {joined(post(), {"--json=IN/QUORVEX.SEQ"}), "--json=IN/QUORVEX.SEQ"},
      {joined(post(), {"--csv=IN/run.csv"}), "--csv=IN/run.csv"},  // the tosser would take it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    board.writeLog(kLog);
    board.dir.write("BBS/QUOR.VEX", "Reports of years gone by\r\n");
    const DirSnapshot before = snapshotDir(board.dir.path());
    const ProgramRun run = board.run(joined({"/P"}, c.args));
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_TRUE(
        run.output.ends_with("Refusing " + board.shown(c.refused) + ": this run reads or writes that file\r\n\r\n"))
        << run.output;
    EXPECT_EQ(run.output.find("Writing report"), std::string::npos) << run.output;
    EXPECT_EQ(describeChanges(before, snapshotDir(board.dir.path())), "");
  }

  // Two files of one name in different directories are two files.
  const ProgramRun apart = board.run({"--json=OUT/QUOR.VEX", "--csv=IN/TELEMAIL.LOG"});
  EXPECT_EQ(apart.exitCode, 0) << apart.output;
  EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog);
}

TEST_F(OutputBoard, ADataFileIsARegularFileOrWrittenIntoACharacterDeviceAndNothingElse) {
#ifdef _WIN32
  GTEST_SKIP() << "plants symbolic links, named pipes and device nodes: POSIX's";
#else
  board.dir.write("BBS/OUT/real.json", "kept\n");
  std::filesystem::create_symlink(board.dir.at("BBS/OUT/real.json"), board.dir.at("BBS/OUT/link.json"));
  std::filesystem::create_symlink(board.dir.at("BBS/OUT/none.json"), board.dir.at("BBS/OUT/dangling.json"));
  ASSERT_EQ(::mkfifo(board.dir.at("BBS/OUT/fifo.json").c_str(), 0666), 0);
  board.dir.mkdir("BBS/OUT/dir.json");
  std::vector<std::string> refused = {"OUT/link.json", "OUT/dangling.json", "OUT/fifo.json", "OUT/dir.json"};
  // A block device node of our own, of a number no driver has: a fault
  // here can harm no disk of the host.
  if (::mknod(board.dir.at("BBS/OUT/block.json").c_str(), S_IFBLK | 0666, ::makedev(0, 0)) == 0) {
    refused.emplace_back("OUT/block.json");
  }
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    const DirSnapshot before = snapshotDir(board.dir.path());
    const ProgramRun run = board.run({"/P", "--csv=" + path});
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_TRUE(run.output.ends_with("Refusing --csv=" + path + ": not a regular file or a character device\r\n\r\n"))
        << run.output;
    EXPECT_EQ(describeChanges(before, snapshotDir(board.dir.path())), "");
  }

  // A character device is written into where it is, and a link to one
  // through the link: neither is replaced. (A node of our own, not the
  // machine's /dev/null, so that a fault cannot harm the host.)
  std::vector<std::string> devices = {"OUT/null.lnk"};
  std::filesystem::create_symlink("/dev/null", board.dir.at("BBS/OUT/null.lnk"));
  if (::mknod(board.dir.at("BBS/OUT/null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
    devices.emplace_back("OUT/null");
  }
  for (const std::string& path : devices) {
    SCOPED_TRACE(path);
    const ProgramRun run = board.run({"--json=" + path, "--html=" + path});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    struct stat st {};
    ASSERT_EQ(::stat(board.dir.at("BBS/" + path).c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ASSERT_EQ(::lstat(board.dir.at("BBS/OUT/null.lnk").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
#endif
}

TEST_F(OutputBoard, AWrongPlaceForAnyOutputEndsTheRunBeforeTheReport) {
  const std::string report = board.report();
  struct Case {
    std::vector<std::string> args;
    bool unprivileged;
    int code;
    std::string message;
  };
  const std::string noDir = board.dir.at("NO/SUCH/DIR");
  ASSERT_EQ(::chmod(board.dir.at("BBS").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(board.dir.at("BBS/QUOR.VEX").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(board.dir.at("BBS/TELEMAIL.LOG").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(board.dir.at("BBS/IN").c_str(), 0755), 0);  // root's: nobody may write into it
  const std::vector<Case> cases = {
      {{"--json=NO/DIR/run.json"}, false, 6, "Error writing NO/DIR/run.json"},
      {{"--csv=" + noDir + "/run.csv"}, false, 6, "Error writing " + noDir + "/run.csv"},
      {{"--html=STATUS.DAT/run.html"}, false, 6, "Error writing STATUS.DAT/run.html"},
      {{"--json=IN/run.json"}, true, 6, "Error writing IN/run.json"},
      {{"--post=" + noDir, "--post-address=2:250/10"}, false, 6, "Error writing " + noDir},
      {{"--post=" + board.dir.at("BBS/IN"), "--post-address=2:250/10"},
       true,
       6,
       "Error writing " + board.dir.at("BBS/IN")},
      {{"--json=OUT/run.json", "/R:NO\\Q.VEX"}, false, 6, "Error opening NO\\Q.VEX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.unprivileged && !suiteRunsAsRoot()) continue;  // the suite's user may write everywhere here
    const ProgramRun run = board.run(joined({"/P"}, c.args), c.unprivileged);
    EXPECT_EQ(run.exitCode, c.code);
    EXPECT_TRUE(run.output.ends_with("\r\n\r\n" + board.shown(c.message) + "\r\n\r\n")) << run.output;
    EXPECT_EQ(run.output.find("Writing report"), std::string::npos) << run.output;
    EXPECT_EQ(board.report(), report);
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), kLog);
    EXPECT_FALSE(board.dir.exists("BBS/OUT/run.json"));
  }
}

TEST_F(OutputBoard, AHistoryNeedsARegularLogAndSaysSoBeforeReadingAPipe) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a log that is a named pipe made with mkfifo: POSIX's";
#else
  const std::string log = board.dir.at("BBS/TELEMAIL.LOG");
  ASSERT_EQ(::unlink(log.c_str()), 0);
  ASSERT_EQ(::mkfifo(log.c_str(), 0666), 0);
  // The mailer's side: its open waits for a reader, then it writes the log.
  std::thread feeder([&] {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    EXPECT_EQ(::write(fd, kLog.data(), kLog.size()), static_cast<ssize_t>(kLog.size()));
    ::close(fd);
  });
  const ProgramRun run = board.run({"/P", "--history=H.DB"});
  // Whatever the run did not read is still in the pipe for this reader.
  const int reader = ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  feeder.join();
  std::string unread(4096, '\0');
  const ssize_t got = reader < 0 ? -1 : ::read(reader, unread.data(), unread.size());
  if (reader >= 0) ::close(reader);
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_TRUE(
      run.output.ends_with("A traffic history needs a regular file as the mail log: C:\\BBS\\TELEMAIL.LOG\r\n\r\n"))
      << run.output;
  EXPECT_EQ(got, static_cast<ssize_t>(kLog.size()));
  EXPECT_EQ(board.report(), "Reports of years gone by\r\n");
  EXPECT_FALSE(board.dir.exists("BBS/H.DB"));
#endif
}

TEST_F(OutputBoard, TemporaryFilesOfKilledRunsAreRemovedWhereTheRunWrites) {
  const std::string dead = std::to_string(deadProcess());
  const std::string live = std::to_string(::getpid());  // this test's own process
  const std::vector<std::string> removed = {"BBS/OUT/.run.json." + dead + ".tmp", "BBS/IN/.quorvex." + dead + ".tmp",
                                            "BBS/IN/.QUORVEX.SEQ." + dead + ".tmp", "BBS/.quorvex-" + dead + "-0",
                                            "BBS/.quorvex-" + dead + "-17"};
  const std::vector<std::string> kept = {
      "BBS/OUT/.run.json." + live + ".tmp",  "BBS/OUT/.run.csv." + dead + ".tmp",  // not a file this run writes
      "BBS/OUT/.run.json." + dead + ".tmp~", "BBS/OUT/.run.json.0" + dead + ".tmp", "BBS/IN/.quorvex." + live + ".tmp",
      "BBS/IN/quorvex." + dead + ".tmp",     "BBS/.quorvex-" + live + "-0",         "BBS/.quorvex-" + dead + "-x",
      "BBS/DATA/.quorvex-" + dead + "-0",  // not the log's directory
  };
  for (const std::string& name : removed) board.dir.write(name, "left behind");
  for (const std::string& name : kept) board.dir.write(name, "in use");

  const ProgramRun run = board.run(joined({"/P", "--json=OUT/run.json"}, post()));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const std::string& name : removed) EXPECT_FALSE(board.dir.exists(name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(board.dir.read(name), "in use") << name;
}

}  // namespace
}  // namespace qv::test
