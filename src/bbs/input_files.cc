#include "bbs/input_files.h"

#include <string>

#include "app/messages.h"
#include "bbs/file_search.h"
#include "text/text_ops.h"

namespace qv {
namespace {

constexpr std::string_view kStatusFileName = "STATUS.DAT";

// The current directory first (through the drive text, then the bare name),
// then each PATH directory in the order PATH lists them.
std::string searchHereThenPath(const RunContext& ctx, std::string_view name) {
  std::string found = searchFile(ctx.fs, name, ctx.currentDrive);
  if (found.empty()) found = searchFile(ctx.fs, name, ctx.fs.searchPath());
  return found;
}

void locateStatusFile(RunContext& ctx) {
  Text255& statusPath = ctx.settings.statusPath;
  if (statusPath.empty()) {
    std::string found = searchHereThenPath(ctx, kStatusFileName);
    if (found.empty()) exitNotFound(ctx.console, kStatusFileName, ExitCode::StatusNotFound);
    statusPath = ctx.fs.expandPath(found);
  } else {
    // A directory the sysop gave is the only place looked at.
    if (statusPath.back() != '\\') statusPath.append("\\");
    statusPath.append(kStatusFileName);
  }
  if (searchFile(ctx.fs, statusPath, "").empty()) {
    exitNotFound(ctx.console, kStatusFileName, ExitCode::StatusNotFound);
  }
}

void locateMailLog(RunContext& ctx) {
  RunSettings& s = ctx.settings;
  if (s.logDir.empty()) {
    std::string found = searchHereThenPath(ctx, s.logName);
    if (found.empty()) exitNotFound(ctx.console, s.logName, ExitCode::LogNotFound);
    s.logDir = splitPath(ctx.fs.expandPath(found)).dir;
  }
  std::string logPath = joinText(s.logDir, s.logName);
  if (searchFile(ctx.fs, logPath, "").empty()) exitNotFound(ctx.console, logPath, ExitCode::LogNotFound);
}

void checkSkipFile(RunContext& ctx) {
  const Text255& skipPath = ctx.settings.skipPath;
  if (!skipPath.empty() && searchFile(ctx.fs, skipPath, "").empty()) {
    exitNotFound(ctx.console, skipPath, ExitCode::SkipFileNotFound);
  }
}

}  // namespace

void locateInputFiles(RunContext& ctx) {
  ctx.currentDrive = std::string_view(ctx.fs.currentDirectory()).substr(0, 2);
  locateStatusFile(ctx);
  locateMailLog(ctx);
  checkSkipFile(ctx);
}

}  // namespace qv
