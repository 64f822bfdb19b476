#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace qv::platform {
namespace {

using test::TempDir;

TEST(DriveMapping, MapsAndRemapsLetters) {
  TempDir dir;
  DriveMap map = DriveMap::standard();
  std::string bad;
  ASSERT_TRUE(applyDriveMapping("c=" + dir.path() + "/;D=/mnt//cd/;", map, bad));
  EXPECT_EQ(map.root('C'), dir.path());
  EXPECT_EQ(map.root('d'), "/mnt/cd");
  EXPECT_EQ(map.root('E'), "");
}

TEST(DriveMapping, RejectsMalformedEntries) {
  for (const char* mapping : {"C", "C:/dos", "CC=/x", "1=/x", "C=relative", "D=/ok;E", "C="}) {
    DriveMap map = DriveMap::standard();
    std::string bad;
    EXPECT_FALSE(applyDriveMapping(mapping, map, bad)) << mapping;
    EXPECT_FALSE(bad.empty()) << mapping;
  }
}

// C: is the temporary directory, D: a subdirectory of it; the host's
// working directory is C:\Bbs\Data.
class DosPaths : public ::testing::Test {
 protected:
  DosPaths() {
    dir.write("Bbs/Data/Boards.Dat", "boards");
    dir.write("Bbs/STATUS.DAT", "status");
    dir.write("Bbs/status.dat", "lower");  // exact name wins over a case match
    dir.write("mail/telemail.log", "log");
    dir.mkdir("cd/empty");
    std::filesystem::create_symlink(dir.at("mail"), dir.at("Link"));
    DriveMap drives;
    drives.roots['C' - 'A'] = dir.path();
    drives.roots['D' - 'A'] = dir.path() + "/cd";
    fs = std::make_unique<PosixFileSystem>(drives, dir.path() + "/Bbs/Data",
                                           "/usr/bin:" + dir.path() + "/mail::rel/dir:" + dir.path() + "/cd/empty");
  }
  TempDir dir;
  std::unique_ptr<PosixFileSystem> fs;
};

TEST_F(DosPaths, CurrentDirectoryIsOnTheLongestMappedRoot) {
  EXPECT_EQ(fs->currentDirectory(), "C:\\Bbs\\Data");
  DriveMap drives;
  drives.roots['C' - 'A'] = dir.path();
  drives.roots['D' - 'A'] = dir.path() + "/cd";
  EXPECT_EQ(PosixFileSystem(drives, dir.path() + "/cd/empty", "").currentDirectory(), "D:\\empty");
  EXPECT_EQ(PosixFileSystem(drives, dir.path() + "/cd", "").currentDirectory(), "D:\\");
  // The host root lies above every mapped root here.
  EXPECT_FALSE(PosixFileSystem(drives, "/", "").ok());
}

TEST_F(DosPaths, ResolvesComponentsIgnoringCase) {
  struct Case {
    const char* dos;
    const char* host;  // below the temporary directory
  } cases[] = {
      {"BOARDS.DAT", "/Bbs/Data/Boards.Dat"},
      {"C:\\BBS\\DATA\\BOARDS.DAT", "/Bbs/Data/Boards.Dat"},
      {"c:/bbs/data/boards.dat", "/Bbs/Data/Boards.Dat"},
      {"..\\STATUS.DAT", "/Bbs/STATUS.DAT"},
      {"..\\status.dat", "/Bbs/status.dat"},
      {"\\\\MAIL\\.\\TELEMAIL.LOG", "/mail/telemail.log"},
      {"C:\\..\\..\\MAIL\\TELEMAIL.LOG", "/mail/telemail.log"},
      {"C:..\\..\\LINK\\TELEMAIL.LOG", "/Link/telemail.log"},
      {"D:EMPTY", "/cd/empty"},  // another drive starts at its root
      {"C:\\NEW\\Report.Txt", "/NEW/Report.Txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(fs->hostPath(c.dos), dir.path() + c.host) << c.dos;
  EXPECT_EQ(fs->hostPath("Q:\\X"), "");
}

TEST_F(DosPaths, ExpandPathGivesTheFullUpperCaseForm) {
  EXPECT_EQ(fs->expandPath("boards.dat"), "C:\\BBS\\DATA\\BOARDS.DAT");
  EXPECT_EQ(fs->expandPath("..\\..\\..\\x.log"), "C:\\X.LOG");
  EXPECT_EQ(fs->expandPath("D:sub\\.\\f"), "D:\\SUB\\F");
  EXPECT_EQ(fs->expandPath("\\mail\\"), "C:\\MAIL");
}

TEST_F(DosPaths, FilesExistWhenTheyAreNotDirectories) {
  EXPECT_TRUE(fs->fileExists("C:\\MAIL\\TELEMAIL.LOG"));
  EXPECT_TRUE(fs->fileExists("C:\\LINK\\TELEMAIL.LOG"));  // links are followed
  EXPECT_FALSE(fs->fileExists("C:\\MAIL"));
  EXPECT_FALSE(fs->fileExists("C:\\MAIL\\NONE.LOG"));
  EXPECT_FALSE(fs->fileExists("C:\\MAIL\\TELEMAIL.LOG\\X"));
  EXPECT_FALSE(fs->fileExists("Q:\\MAIL\\TELEMAIL.LOG"));
}

TEST_F(DosPaths, ListingResultNumbers) {
  EXPECT_EQ(fs->findFirst("*.*"), kListFound);
  EXPECT_EQ(fs->findFirst("D:\\EMPTY\\*.*"), kListFound);
  EXPECT_EQ(fs->findFirst("C:\\NOWHERE\\*.*"), kListPathNotFound);
  EXPECT_EQ(fs->findFirst("C:\\MAIL\\TELEMAIL.LOG\\*.*"), kListPathNotFound);
  EXPECT_EQ(fs->findFirst("Q:\\*.*"), kListInvalidDrive);
  EXPECT_EQ(fs->findFirst("Q:*.*"), kListInvalidDrive);
}

TEST_F(DosPaths, PathListInDosForm) {
  // /usr/bin lies on no mapped drive here; relative entries keep their place.
  EXPECT_EQ(fs->searchPath(), "C:\\mail;rel\\dir;D:\\empty");
  DriveMap drives;
  drives.roots['C' - 'A'] = "/";
  EXPECT_EQ(PosixFileSystem(drives, "/", "C:\\TG;D:\\").searchPath(), "C:\\TG;D:\\");
  EXPECT_EQ(PosixFileSystem(drives, "/", "/usr/bin:/bin").searchPath(), "C:\\usr\\bin;C:\\bin");
  EXPECT_EQ(PosixFileSystem(drives, "/", "").searchPath(), "");
}

TEST_F(DosPaths, ReadOnlyFilesRefuseWritingAndErasingEvenForRoot) {
  std::string host = dir.write("mail/ro.log", "keep");
  ASSERT_EQ(::chmod(host.c_str(), 0444), 0);
  EXPECT_FALSE(fs->openAppend("C:\\MAIL\\RO.LOG").isOpen());
  EXPECT_FALSE(fs->create("C:\\MAIL\\RO.LOG").isOpen());
  // Reading is what a read-only file is for.
  HostFile in = fs->openRead("C:\\MAIL\\RO.LOG");
  ASSERT_TRUE(in.isOpen());
  char buf[8];
  EXPECT_EQ(in.read(buf, sizeof buf), 4);
  EXPECT_EQ(fs->dropFront("C:\\MAIL\\RO.LOG", in, 4), -1);
  EXPECT_EQ(fs->dropFront("C:\\MAIL\\RO.LOG", in, 2), -1);
  EXPECT_EQ(dir.read("mail/ro.log"), "keep");
}

TEST_F(DosPaths, CreateAppendsAndNeverEmptiesAFileThatAppeared) {
  {
    HostFile out = fs->create("C:\\MAIL\\NEW.TXT");
    ASSERT_TRUE(out.isOpen());
    EXPECT_TRUE(out.write("one"));
    EXPECT_TRUE(out.close());
  }
  HostFile again = fs->create("c:\\mail\\new.txt");
  ASSERT_TRUE(again.isOpen());
  EXPECT_TRUE(again.write("two"));
  again.close();
  HostFile more = fs->openAppend("C:\\MAIL\\NEW.TXT");
  ASSERT_TRUE(more.isOpen());
  EXPECT_TRUE(more.write("three"));
  more.close();
  EXPECT_EQ(dir.read("mail/NEW.TXT"), "onetwothree");
  EXPECT_FALSE(fs->openRead("C:\\MAIL").isOpen());  // a directory is no file
  EXPECT_FALSE(fs->create("C:\\NOWHERE\\X.TXT").isOpen());
}

// Dropping what a run has read from the front of a log: all of it erases
// the file, part of it leaves the rest under the same name and permissions,
// and a file that is no longer the one read is left alone.
TEST_F(DosPaths, DropFrontErasesOrKeepsTheRest) {
  const char* log = "C:\\MAIL\\TELEMAIL.LOG";
  struct Case {
    const char* what;
    std::uint64_t from;
    std::int64_t kept;
    const char* after;  // "<missing>" when erased
  } cases[] = {
      {"everything read", 10, 0, "<missing>"},
      {"a rest unread", 4, 6, "456789"},
      {"nothing read", 0, 10, "0123456789"},
      {"more than there is", 11, -1, "0123456789"},
  };
  for (const Case& c : cases) {
    std::string host = dir.write("mail/telemail.log", "0123456789");
    ASSERT_EQ(::chmod(host.c_str(), 0640), 0);
    HostFile read = fs->openRead(log);
    EXPECT_EQ(fs->dropFront(log, read, c.from), c.kept) << c.what;
    EXPECT_EQ(dir.read("mail/telemail.log"), c.after) << c.what;
    struct stat st {};
    if (c.kept > 0) {
      ASSERT_EQ(::lstat(host.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u) << c.what;
    }
  }
  // Only the log itself is left in its directory: no file made on the way stays.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.at("mail"))) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"telemail.log"});
}

TEST_F(DosPaths, DropFrontLeavesAnotherFileAlone) {
  const char* log = "C:\\MAIL\\TELEMAIL.LOG";
  std::string host = dir.at("mail/telemail.log");
  HostFile read = fs->openRead(log);
  // Replaced: the log now at the name is not the one read.
  ASSERT_EQ(::unlink(host.c_str()), 0);
  dir.write("mail/telemail.log", "new lines");
  EXPECT_EQ(fs->dropFront(log, read, 3), -1);
  EXPECT_EQ(fs->dropFront(log, read, 9), -1);
  EXPECT_EQ(dir.read("mail/telemail.log"), "new lines");
  // A symbolic link to the very file read is not followed.
  dir.write("mail/real.log", "linked");
  HostFile real = fs->openRead("C:\\MAIL\\REAL.LOG");
  ASSERT_EQ(::unlink(host.c_str()), 0);
  ASSERT_EQ(::symlink(dir.at("mail/real.log").c_str(), host.c_str()), 0);
  EXPECT_EQ(fs->dropFront(log, real, 6), -1);
  EXPECT_EQ(fs->dropFront(log, real, 2), -1);
  EXPECT_EQ(dir.read("mail/real.log"), "linked");
  // A pipe cannot be purged.
  ASSERT_EQ(::unlink(host.c_str()), 0);
  ASSERT_EQ(::mkfifo(host.c_str(), 0644), 0);
  HostFile pipe(::open(host.c_str(), O_RDWR | O_CLOEXEC));
  EXPECT_EQ(fs->dropFront(log, pipe, 0), -1);
  EXPECT_TRUE(dir.exists("mail/telemail.log"));
}

// What the run writes is never a link, a pipe, a directory or a file it
// reads; a character device (a printer, /dev/null) is.
TEST_F(DosPaths, WritingRefusesWhatIsNoReport) {
  dir.write("mail/target.txt", "root's file");
  ASSERT_EQ(::symlink(dir.at("mail/target.txt").c_str(), dir.at("mail/link.txt").c_str()), 0);
  ASSERT_EQ(::symlink(dir.at("mail/absent.txt").c_str(), dir.at("mail/dangling.txt").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.at("mail/pipe.txt").c_str(), 0666), 0);
  ASSERT_EQ(::link(dir.at("mail/telemail.log").c_str(), dir.at("mail/alias.txt").c_str()), 0);
  ASSERT_TRUE(fs->openRead("C:\\MAIL\\TELEMAIL.LOG").isOpen());  // read by this run
  for (const char* path : {"C:\\MAIL\\LINK.TXT", "C:\\MAIL\\DANGLING.TXT", "C:\\MAIL\\PIPE.TXT", "C:\\MAIL",
                           "C:\\MAIL\\ALIAS.TXT", "C:\\MAIL\\TELEMAIL.LOG"}) {
    EXPECT_FALSE(fs->openAppend(path).isOpen()) << path;
    EXPECT_FALSE(fs->create(path).isOpen()) << path;
  }
  EXPECT_EQ(dir.read("mail/target.txt"), "root's file");
  EXPECT_FALSE(dir.exists("mail/absent.txt"));
  EXPECT_EQ(dir.read("mail/telemail.log"), "log");
  PosixFileSystem host(DriveMap::standard(), "/", "");
  EXPECT_TRUE(host.openAppend("C:\\DEV\\NULL").isOpen());
}

// An input file must be a plain file: a pipe is refused at once, not waited
// on, and a device that never ends is not read. The log may be either.
TEST_F(DosPaths, InputsArePlainFiles) {
  ASSERT_EQ(::mkfifo(dir.at("mail/pipe.dat").c_str(), 0666), 0);
  EXPECT_FALSE(fs->openRead("C:\\MAIL\\PIPE.DAT").isOpen());
  PosixFileSystem host(DriveMap::standard(), "/", "");
  EXPECT_FALSE(host.openRead("C:\\DEV\\ZERO").isOpen());
  EXPECT_TRUE(host.openReadAny("C:\\DEV\\ZERO").isOpen());
  EXPECT_FALSE(fs->openReadAny("C:\\MAIL").isOpen());
}

TEST_F(DosPaths, LockingADirectoryWaitsABoundedTime) {
  std::optional<HostFile> first = fs->lockDirectoryOf("C:\\MAIL\\TELEMAIL.LOG");
  ASSERT_TRUE(first && first->isOpen());
  HostFile other(::open(dir.at("mail").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  EXPECT_FALSE(other.lockExclusive(std::chrono::milliseconds(30)));
  first->close();
  EXPECT_TRUE(other.lockExclusive(std::chrono::milliseconds(30)));
}

// The drive's root reached through a symbolic link still holds the
// working directory, which the host gives resolved.
TEST_F(DosPaths, ADriveRootBehindALinkHoldsTheWorkingDirectory) {
  DriveMap drives;
  drives.roots['C' - 'A'] = dir.at("Link");
  PosixFileSystem linked(drives, dir.at("mail"), "");
  ASSERT_TRUE(linked.ok());
  EXPECT_EQ(linked.currentDirectory(), "C:\\");
  EXPECT_EQ(linked.hostPath("TELEMAIL.LOG"), dir.at("Link") + "/telemail.log");
}

// A write that fails part way leaves no fragment: the file is cut back.
TEST(HostFile, AFailedAppendLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string path = dir.write("REPORT", "history\r\n");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A size limit part way into the append, as a full disk would be.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{20, 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    HostFile file(::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
    bool appended = file.append(std::string(100, 'x'));
    ::_exit(appended ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(dir.read("REPORT"), "history\r\n");
}

// An interrupt that arrives during the append waits until the append is
// whole, then acts.
TEST(HostFile, AnInterruptWaitsForTheAppend) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const std::string text(1 << 20, 'r');
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe[0]);
    HostFile out(pipe[1]);
    out.append(text);
    ::_exit(0);  // not reached: the interrupt acts once the append is done
  }
  ::close(pipe[1]);
  std::string got;
  std::vector<char> buffer(4096);
  bool interrupted = false;
  while (true) {
    ssize_t n = ::read(pipe[0], buffer.data(), buffer.size());
    if (n <= 0) break;
    got.append(buffer.data(), static_cast<std::size_t>(n));
    if (!interrupted) {
      interrupted = true;
      ::kill(child, SIGINT);  // the append is under way, the pipe full behind it
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ::close(pipe[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  EXPECT_EQ(got.size(), text.size());
}

TEST(HostFile, AFullDeviceFailsTheWrite) {
  DriveMap drives = DriveMap::standard();
  PosixFileSystem fs(drives, "/", "");
  HostFile full = fs.openAppend("C:\\DEV\\FULL");
  ASSERT_TRUE(full.isOpen());
  EXPECT_FALSE(full.write("report"));
}

// Reads at an offset leave the file's own position alone; only a plain file
// is taken for one that can be read that way.
TEST(HostFile, ReadsAtAnyOffset) {
  TempDir dir;
  const std::string path = dir.write("LOG", "0123456789");
  HostFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(file.isOpen());
  EXPECT_TRUE(file.isPlainFile());
  char bytes[4] = {};
  EXPECT_EQ(file.readAt(6, bytes, 4), 4);
  EXPECT_EQ(std::string(bytes, 4), "6789");
  EXPECT_EQ(file.readAt(8, bytes, 4), 2);
  EXPECT_EQ(file.readAt(10, bytes, 4), 0);
  EXPECT_EQ(file.read(bytes, 4), 4);
  EXPECT_EQ(std::string(bytes, 4), "0123");

  ASSERT_EQ(::mkfifo((dir.path() + "/PIPE").c_str(), 0600), 0);
  HostFile pipe(::open((dir.path() + "/PIPE").c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(pipe.isOpen());
  EXPECT_FALSE(pipe.isPlainFile());
  EXPECT_FALSE(HostFile().isPlainFile());
  EXPECT_EQ(HostFile().readAt(0, bytes, 4), -1);
}

}  // namespace
}  // namespace qv::platform
