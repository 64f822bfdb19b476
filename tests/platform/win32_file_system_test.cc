// The DOS file system on Windows: the host's own drive letters, DOS
// attributes, the wide-character API and Windows' locks and renames.
#include "platform/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace qv::platform {
namespace {

using test::TempDir;

// C: is the temporary directory, D: a subdirectory of it; the working
// directory is C:\Bbs\Data.
class WinPaths : public ::testing::Test {
 protected:
  WinPaths() {
    dir.write("Bbs/Data/Boards.Dat", "boards");
    dir.write("mail/telemail.log", "log");
    dir.mkdir("cd/empty");
    std::array<std::string, 26> drives;
    drives['C' - 'A'] = dir.path();
    drives['D' - 'A'] = dir.path() + "\\cd";
    fs =
        std::make_unique<Win32FileSystem>(drives, dir.path() + "\\Bbs\\Data",
                                          "C:\\Windows;" + dir.path() + "\\mail;rel/dir;" + dir.path() + "\\cd\\empty");
  }
  static void setReadOnly(const std::string& host, bool on) {
    const DWORD attributes = ::GetFileAttributesA(host.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(::SetFileAttributesA(
        host.c_str(), on ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}));
  }
  TempDir dir;
  std::unique_ptr<Win32FileSystem> fs;
};

TEST_F(WinPaths, DrivesAndTheWorkingDirectory) {
  ASSERT_TRUE(fs->ok());
  EXPECT_EQ(fs->currentDirectory(), "C:\\Bbs\\Data");
  EXPECT_EQ(fs->expandPath("boards.dat"), "C:\\BBS\\DATA\\BOARDS.DAT");
  EXPECT_EQ(fs->expandPath("..\\..\\mail\\.\\x.log"), "C:\\MAIL\\X.LOG");
  EXPECT_EQ(fs->expandPath("d:empty"), "D:\\EMPTY");  // another drive starts at its root
  EXPECT_EQ(fs->hostPath("D:\\EMPTY"), dir.path() + "\\cd\\EMPTY");
  // PATH's directories as the drives show them; C:\Windows lies on none here.
  EXPECT_EQ(fs->searchPath(), "C:\\mail;rel\\dir;D:\\empty");
  EXPECT_EQ(Win32FileSystem(Win32FileSystem::nativeDrives(), "C:\\", "c:\\tg;D:\\").searchPath(), "C:\\tg;D:\\");
  EXPECT_TRUE(fs->fileExists("boards.dat"));  // names ignore case on the host itself
  EXPECT_TRUE(fs->fileExists("C:/MAIL/TELEMAIL.LOG"));
  EXPECT_FALSE(fs->fileExists("C:\\MAIL"));
  EXPECT_FALSE(fs->fileExists("Q:\\MAIL\\TELEMAIL.LOG"));
  // A working directory on no drive (a share's path) is refused.
  EXPECT_FALSE(Win32FileSystem({}, "\\\\server\\share\\bbs", "").ok());
  EXPECT_TRUE(Win32FileSystem(Win32FileSystem::nativeDrives(), "C:\\", "").ok());
}

TEST_F(WinPaths, ListingResultNumbers) {
  EXPECT_EQ(fs->findFirst("*.*"), kListFound);
  EXPECT_EQ(fs->findFirst("D:\\EMPTY\\*.*"), kListFound);
  EXPECT_EQ(fs->findFirst("C:\\NOWHERE\\*.*"), kListPathNotFound);
  EXPECT_EQ(fs->findFirst("C:\\MAIL\\TELEMAIL.LOG\\*.*"), kListPathNotFound);
  EXPECT_EQ(fs->findFirst("Q:\\*.*"), kListInvalidDrive);
}

// The DOS read-only attribute is what refuses writing and erasing.
TEST_F(WinPaths, ReadOnlyFilesRefuseWritingAndErasing) {
  const std::string host = dir.write("mail/ro.log", "keep");
  setReadOnly(host, true);
  EXPECT_FALSE(fs->openAppend("C:\\MAIL\\RO.LOG").isOpen());
  EXPECT_FALSE(fs->create("C:\\MAIL\\RO.LOG").isOpen());
  HostFile in = fs->openRead("C:\\MAIL\\RO.LOG");
  ASSERT_TRUE(in.isOpen());
  EXPECT_EQ(fs->dropFront("C:\\MAIL\\RO.LOG", in, 4), -1);
  EXPECT_EQ(fs->dropFront("C:\\MAIL\\RO.LOG", in, 2), -1);
  in.close();
  EXPECT_EQ(dir.read("mail/ro.log"), "keep");
  setReadOnly(host, false);
}

TEST_F(WinPaths, CreateAppendsAndRefusesWhatIsNoReport) {
  for (int round = 0; round < 2; ++round) {
    HostFile out = fs->create("C:\\MAIL\\NEW.TXT");  // made, then appended to
    ASSERT_TRUE(out.isOpen());
    EXPECT_TRUE(out.append("line\r\n"));
  }
  EXPECT_EQ(dir.read("mail/NEW.TXT"), "line\r\nline\r\n");
  ASSERT_TRUE(fs->openRead("C:\\MAIL\\TELEMAIL.LOG").isOpen());  // read by this run
  for (const char* path : {"C:\\MAIL\\TELEMAIL.LOG", "C:\\MAIL", "C:\\NOWHERE\\X.TXT"}) {
    EXPECT_FALSE(fs->openAppend(path).isOpen()) << path;
    EXPECT_FALSE(fs->create(path).isOpen()) << path;
  }
  EXPECT_EQ(dir.read("mail/telemail.log"), "log");
  EXPECT_FALSE(fs->openRead("C:\\MAIL").isOpen());
}

// Dropping what a run has read from the front of a log: all of it erases
// the file, part of it leaves the rest under the same name, with its DOS
// attributes; a file that is no longer the one read is left alone.
TEST_F(WinPaths, DropFrontErasesOrKeepsTheRest) {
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
    const std::string host = dir.write("mail/telemail.log", "0123456789");
    ASSERT_TRUE(::SetFileAttributesA(host.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
    HostFile read = fs->openRead(log);
    EXPECT_EQ(fs->dropFront(log, read, c.from), c.kept) << c.what;
    read.close();
    EXPECT_EQ(dir.read("mail/telemail.log"), c.after) << c.what;
    if (c.kept > 0) {
      EXPECT_NE(::GetFileAttributesA(host.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << c.what;
    }
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.at("mail"))) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"telemail.log"});

  // Replaced meanwhile: the log now at the name is not the one read.
  HostFile read = fs->openRead(log);
  ASSERT_TRUE(::MoveFileExA(dir.at("mail/telemail.log").c_str(), dir.at("mail/old.log").c_str(), 0));
  dir.write("mail/telemail.log", "new lines");
  EXPECT_EQ(fs->dropFront(log, read, 3), -1);
  EXPECT_EQ(fs->dropFront(log, read, 10), -1);
  EXPECT_EQ(dir.read("mail/telemail.log"), "new lines");
}

// A log another process has open for writing is left whole: its lines
// would go to a file about to vanish. Once the writer is gone, it goes.
TEST_F(WinPaths, DropFrontWaitsOutAWriterAndKeepsTheLogWhole) {
  const char* log = "C:\\MAIL\\TELEMAIL.LOG";
  dir.write("mail/telemail.log", "0123456789");
  HostFile read = fs->openRead(log);
  HANDLE writer = ::CreateFileA(dir.at("mail/telemail.log").c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  ASSERT_TRUE(::WriteFile(writer, "AB", 2, &put, nullptr));
  EXPECT_EQ(fs->dropFront(log, read, 12), -1);  // after kLockWait
  EXPECT_EQ(dir.read("mail/telemail.log"), "0123456789AB");
  ::CloseHandle(writer);
  EXPECT_EQ(fs->dropFront(log, read, 10), 2);
  read.close();
  EXPECT_EQ(dir.read("mail/telemail.log"), "AB");
}

// Names in the board's code page and paths past Windows' old 260-character
// limit go through the wide-character API.
TEST_F(WinPaths, NamesBeyondAsciiAndLongPaths) {
  std::filesystem::path name = std::filesystem::path(dir.path()) / L"mail" / L"M\u00c4IL.LOG";  // CP437 0x8E
  { std::ofstream(name) << "x"; }
  EXPECT_TRUE(fs->fileExists("C:\\MAIL\\M\x8eIL.LOG"));
  std::string deep;
  while (dir.path().size() + deep.size() < 300) deep += "\\LONGDIRECTORYNAME";
  std::filesystem::create_directories(L"\\\\?\\" + std::filesystem::path(dir.path() + deep).wstring());
  HostFile out = fs->create("C:" + deep + "\\REPORT.TXT");
  ASSERT_TRUE(out.isOpen());
  EXPECT_TRUE(out.append("ok"));
  EXPECT_TRUE(fs->fileExists("C:" + deep + "\\REPORT.TXT"));
}

// Two runs take turns: a held file refuses a second holder for as long as
// it is held, then lets it in.
TEST_F(WinPaths, LocksWaitABoundedTime) {
  dir.write("QUOR.VEX", "");
  HostFile first = fs->openAppend("C:\\QUOR.VEX");
  HostFile second = fs->openAppend("C:\\QUOR.VEX");
  ASSERT_TRUE(first.lockExclusive(std::chrono::milliseconds(30)));
  EXPECT_FALSE(second.lockExclusive(std::chrono::milliseconds(30)));
  EXPECT_TRUE(first.append("report\r\n"));  // the lock bars no byte of the file
  first.close();
  EXPECT_TRUE(second.lockExclusive(std::chrono::milliseconds(30)));
  std::optional<HostFile> held = fs->lockDirectoryOf("C:\\MAIL\\TELEMAIL.LOG");
  ASSERT_TRUE(held && held->isOpen());
  EXPECT_EQ(dir.read("QUOR.VEX"), "report\r\n");
  EXPECT_EQ(std::filesystem::directory_iterator(dir.at("mail"))->path().filename(), "telemail.log");
}

TEST(WinHost, DriveMapsAreRefused) {
  ASSERT_EQ(::_putenv("QUORVEX_DRIVES=C=/home/sysop/dos"), 0);
  std::string error;
  EXPECT_EQ(openHostFileSystem(error), nullptr);
  EXPECT_EQ(error, "QUORVEX_DRIVES is not used on Windows: the drive letters are the host's own.");
  ASSERT_EQ(::_putenv("QUORVEX_DRIVES="), 0);
  error.clear();
  EXPECT_NE(openHostFileSystem(error), nullptr) << error;
}

}  // namespace
}  // namespace qv::platform
