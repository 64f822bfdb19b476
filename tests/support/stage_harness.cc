/*
 * Builds the host file system that shows a harness's temporary directory as drive C:, and turns a
 * stage's thrown end into a returned code.
 */
#include "support/stage_harness.h"

#ifdef _WIN32
#include "platform/win32_file_system.h"
#else
#include "platform/posix_file_system.h"
#endif

namespace qv::test {
namespace {

std::unique_ptr<platform::FileSystem> makeFs(const TempDir& dir, const std::string& cwd, const std::string& hostPath) {
  // A named cwd is created here, so it exists before the file system starts in it.
  std::string hostCwd = cwd.empty() ? dir.path() : dir.mkdir(cwd);
#ifdef _WIN32
  std::array<std::string, 26> drives;
  drives['C' - 'A'] = dir.path();
  return std::make_unique<platform::Win32FileSystem>(drives, hostCwd, hostPath);
#else
  platform::DriveMap drives;
  drives.roots['C' - 'A'] = dir.path();
  return std::make_unique<platform::PosixFileSystem>(drives, hostCwd, hostPath);
#endif
}

}  // namespace

StageHarness::StageHarness(const std::string& cwd, const std::string& hostPath) : fs_(makeFs(dir, cwd, hostPath)) {}

void StageHarness::reopen(const std::string& cwd, const std::string& hostPath) {
  // Built before fs_ is replaced, so a throw keeps the old view; references taken from fs()
  // earlier end with the swap.
  auto next = makeFs(dir, cwd, hostPath);
  fs_ = std::move(next);
}

// Only RunExit becomes a code; another exception passes through to the test.
std::optional<ExitCode> StageHarness::run(const std::function<void()>& stage) {
  try {
    stage();
  } catch (const RunExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}

}  // namespace qv::test
