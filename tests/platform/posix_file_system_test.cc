#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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
  EXPECT_FALSE(fs->erase("C:\\MAIL\\RO.LOG"));
  EXPECT_EQ(dir.read("mail/ro.log"), "keep");
  // Reading is what a read-only file is for.
  HostFile in = fs->openRead("C:\\MAIL\\RO.LOG");
  ASSERT_TRUE(in.isOpen());
  char buf[8];
  EXPECT_EQ(in.read(buf, sizeof buf), 4);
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

TEST_F(DosPaths, EraseRemovesOnlyFiles) {
  EXPECT_TRUE(fs->erase("C:\\MAIL\\TELEMAIL.LOG"));
  EXPECT_FALSE(dir.exists("mail/telemail.log"));
  EXPECT_FALSE(fs->erase("C:\\MAIL\\TELEMAIL.LOG"));
  EXPECT_FALSE(fs->erase("C:\\MAIL"));
  EXPECT_TRUE(dir.exists("mail"));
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
