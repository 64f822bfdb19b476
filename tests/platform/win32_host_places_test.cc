// The Windows side of where host paths lead, of leftover temporary files,
// of the user's state directory and of the spool directory's hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_place.h"
#include "platform/host_output.h"
#include "platform/leftovers.h"
#include "platform/spool_dir.h"
#include "platform/user_state.h"
#include "support/temp_dir.h"

namespace qv::platform {
namespace {

using test::TempDir;

TEST(WinFilePlace, NamesOneFileByIdentityOrOneNewNameInOneDirectory) {
  TempDir dir;
  dir.write("a/file", "x");
  dir.write("a/other", "x");
  dir.mkdir("b");
  // CreateHardLinkA takes the new name first and the existing file second, the reverse of POSIX
  // link.
  ASSERT_TRUE(::CreateHardLinkA(dir.at("b/hard").c_str(), dir.at("a/file").c_str(), nullptr));
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Unlike on POSIX, a/new and a/New are one place here, because case is ignored even for a name
  // that does not exist yet. A path whose directory is missing matches nothing, not even itself.
  const Case cases[] = {
      {"a/file", "b/hard", true},   {"a/file", "b/../a/file", true}, {"a/file", "A/FILE", true},
      {"a/file", "a/other", false}, {"a/new", "b/../a/new", true},   {"a/new", "a/New", true},
      {"a/new", "b/new", false},    {"a/file", "a/new", false},      {"no/dir/x", "no/dir/x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(samePlace(placeOf(dir.at(c.a)), placeOf(dir.at(c.b))), c.same) << c.a << " " << c.b;
  }
}

TEST(WinFilePlace, ReplacesRegularFilesWritesIntoDevicesAndRefusesDirectories) {
  TempDir dir;
  dir.write("file", "x");
  dir.mkdir("dir");
  struct Case {
    std::string path;
    PlaceKind kind;
    OutputWay way;
  };
  // NUL is given without a directory, since Windows knows the device by its bare name.
  const Case cases[] = {
      {dir.at("file"), PlaceKind::Regular, OutputWay::Replace},
      {dir.at("new"), PlaceKind::Missing, OutputWay::Replace},
      {"NUL", PlaceKind::CharDevice, OutputWay::InPlace},
      {dir.at("dir"), PlaceKind::Directory, OutputWay::Refused},
  };
  for (const Case& c : cases) {
    const FilePlace place = placeOf(c.path);
    EXPECT_EQ(place.kind, c.kind) << c.path;
    EXPECT_EQ(outputWayAt(place), c.way) << c.path;
  }
  const FilePlace file = placeOf(dir.at("file"));
  EXPECT_TRUE(file.file.known());
  EXPECT_TRUE(file.writable);
  EXPECT_EQ(file.name, "file");
  // With no parent directory there is nothing to identify or write into, whereas a missing name in
  // an existing directory still reports dirWritable.
  const FilePlace lost = placeOf(dir.at("no/such/file"));
  EXPECT_FALSE(lost.dir.known());
  EXPECT_FALSE(lost.dirWritable);
  EXPECT_TRUE(placeOf(dir.at("new")).dirWritable);
}

// Another copy of this program, started suspended (running, as far as
// Windows is concerned); no process when it cannot be started.
PROCESS_INFORMATION startSelf() {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The quotes keep a path with spaces as one argument. The filter excludes every test, so the
  // copy would run none if it were ever resumed.
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=-*";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
  // The copy stays suspended until a caller terminates it.
  if (!::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &started)) {
    return {};
  }
  ::CloseHandle(started.hThread);
  // The caller owns hProcess and must close it; the thread handle is already closed.
  return started;
}

// The number of a process that has ended (its handle closed, so Windows
// knows it no more); 0 when none could be started.
DWORD endedProcess() {
  const PROCESS_INFORMATION started = startSelf();
  // A failed start is recognised by the null handle of the empty structure startSelf returns.
  if (started.hProcess == nullptr) return 0;
  ::TerminateProcess(started.hProcess, 0);
  ::WaitForSingleObject(started.hProcess, INFINITE);
  ::CloseHandle(started.hProcess);
  return started.dwProcessId;
}

TEST(WinLeftovers, OnlyNamesOfTheKindWhoseProcessIsGoneAreRemoved) {
  const DWORD ended = endedProcess();
  ASSERT_NE(ended, 0u);
  const std::string dead = std::to_string(ended);
  const std::string own = std::to_string(::GetCurrentProcessId());
  const TemporaryName kind{.prefix = ".run.json.", .suffix = ".tmp"};
  const std::vector<std::string> removed = {".run.json." + dead + ".tmp", ".run.json." + own + ".tmp"};
  const std::vector<std::string> kept = {".run.json.0" + dead + ".tmp", ".run.json." + dead + ".tmp.x",
                                         ".run.csv." + dead + ".tmp", "run.json." + dead + ".tmp"};
  TempDir dir;
  for (const std::string& name : removed) dir.write(name, "");
  for (const std::string& name : kept) dir.write(name, "");
  // This copy stays alive across the sweep, so its number belongs to a running process other than
  // the test itself, and the file named after it must survive.
  const PROCESS_INFORMATION running = startSelf();
  ASSERT_NE(running.hProcess, nullptr);
  const std::string alive = ".run.json." + std::to_string(running.dwProcessId) + ".tmp";
  dir.write(alive, "");
  // Windows opens a directory as a handle only with FILE_FLAG_BACKUP_SEMANTICS. Sharing read,
  // write and delete keeps this handle from blocking the removals inside it.
  HANDLE dirHandle =
      ::CreateFileA(dir.path().c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(dirHandle, INVALID_HANDLE_VALUE);
  // The descriptor takes over the handle, so _close releases both and a separate CloseHandle would
  // close it twice.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(dirHandle), _O_RDONLY);
  ASSERT_GE(fd, 0);
  removeLeftovers(fd, kind);
  ::_close(fd);
  for (const std::string& name : removed) EXPECT_FALSE(dir.exists(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(dir.exists(name)) << name;
  EXPECT_TRUE(dir.exists(alive));
  ::TerminateProcess(running.hProcess, 0);
  ::CloseHandle(running.hProcess);
  EXPECT_EQ(kind.forThisProcess(), ".run.json." + own + ".tmp");
}

TEST(WinHostOutput, ReplacesFilesWritesIntoNulAndClearsLeftovers) {
  TempDir dir;
  // The leftover carries the prefix and suffix belonging to run.json, so replacing that file is
  // what must clear it.
  const std::string leftover = ".run.json." + std::to_string(endedProcess()) + ".tmp";
  dir.write(leftover, "half");
  dir.write("run.json", "old");
  dir.mkdir("dir");
  EXPECT_TRUE(replaceHostFile(dir.at("run.json"), "new"));
  EXPECT_EQ(dir.read("run.json"), "new");
  EXPECT_FALSE(dir.exists(leftover));
  // Output to NUL succeeds and vanishes; no file of that name may appear in the directory.
  EXPECT_TRUE(replaceHostFile("NUL", "gone"));
  EXPECT_FALSE(dir.exists("NUL"));
  EXPECT_FALSE(replaceHostFile(dir.at("dir"), "x"));
  EXPECT_TRUE(dir.exists("dir"));
}

TEST(WinUserState, LocalAppDataUnlessXdgStateHomeIsSet) {
  TempDir dir;
  ASSERT_EQ(::_putenv(("LOCALAPPDATA=" + dir.path()).c_str()), 0);
  // On Windows, putting an empty value removes the variable, so this is the case where
  // XDG_STATE_HOME is unset.
  ASSERT_EQ(::_putenv("XDG_STATE_HOME="), 0);
  EXPECT_EQ(userStateDir(), dir.path() + "\\Quorvex");
  ASSERT_EQ(::_putenv(("XDG_STATE_HOME=" + dir.at("state")).c_str()), 0);
  // The last component depends on the source: Quorvex below LOCALAPPDATA, quorvex below
  // XDG_STATE_HOME.
  EXPECT_EQ(userStateDir(), dir.at("state") + "\\quorvex");
  ASSERT_EQ(::_putenv("XDG_STATE_HOME=relative\\state"), 0);  // not a place: ignored
  EXPECT_EQ(userStateDir(), dir.path() + "\\Quorvex");
  ASSERT_EQ(::_putenv("XDG_STATE_HOME="), 0);

  EXPECT_TRUE(makeDirectories(dir.path() + "\\x\\y\\z"));
  EXPECT_TRUE(makeDirectories(dir.path() + "\\x\\y\\z"));  // there already
  EXPECT_TRUE(dir.exists("x/y/z"));
  dir.write("file", "x");
  // A regular file in the middle of the path cannot become a directory, so the call fails.
  EXPECT_FALSE(makeDirectories(dir.path() + "\\file\\sub"));
}

TEST(WinSpoolDir, HoldIsBoundedAndClearsPacketsOfEndedRuns) {
  TempDir dir;
  // The name must hold the number of an ended process, because first.hold clears such packets as
  // part of taking the directory.
  const std::string leftover = ".quorvex." + std::to_string(endedProcess()) + ".tmp";
  dir.write(leftover, "half a packet");
  dir.write("file", "x");
  SpoolDir first;
  ASSERT_EQ(first.hold(dir.path()), SpoolDir::Hold::Held);
  EXPECT_FALSE(dir.exists(leftover));
  // The hold also excludes a second SpoolDir in the same process; first is still in scope, so
  // second gets Busy once its wait runs out.
  SpoolDir second;
  EXPECT_EQ(second.hold(dir.path()), SpoolDir::Hold::Busy);  // after kLockWait
  SpoolDir notDir;
  EXPECT_EQ(notDir.hold(dir.at("file")), SpoolDir::Hold::Unusable);
  // A missing directory is reported as Unusable, the same result as for a path that names a file.
  EXPECT_EQ(notDir.hold(dir.at("missing")), SpoolDir::Hold::Unusable);
}

}  // namespace
}  // namespace qv::platform
