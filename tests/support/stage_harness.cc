#include "support/stage_harness.h"

namespace qv::test {
namespace {

std::unique_ptr<platform::PosixFileSystem> makeFs(const TempDir& dir, const std::string& cwd,
                                                  const std::string& hostPath) {
  platform::DriveMap drives;
  drives.roots['C' - 'A'] = dir.path();
  std::string hostCwd = cwd.empty() ? dir.path() : dir.mkdir(cwd);
  return std::make_unique<platform::PosixFileSystem>(drives, hostCwd, hostPath);
}

}  // namespace

StageHarness::StageHarness(const std::string& cwd, const std::string& hostPath) : fs_(makeFs(dir, cwd, hostPath)) {}

void StageHarness::reopen(const std::string& cwd, const std::string& hostPath) {
  auto next = makeFs(dir, cwd, hostPath);
  fs_ = std::move(next);
}

std::optional<ExitCode> StageHarness::run(const std::function<void()>& stage) {
  try {
    stage();
  } catch (const RunExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}

}  // namespace qv::test
