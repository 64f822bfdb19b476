#include "report/report_file.h"

#include <array>
#include <string>

#include "app/messages.h"
#include "text/text_ops.h"

namespace qv {
namespace {

constexpr char kEndOfText = 26;
constexpr std::int64_t kTailBytes = 128;

// An editor may have left an end-of-text mark near the end; the new report
// must follow the text directly, so the file is cut at the first mark within
// its last 128 bytes.
bool cutAtEndOfTextMark(platform::HostFile& file) {
  std::int64_t size = file.size();
  if (size < 0) return false;
  if (size == 0) return true;  // empty, or a device such as a full disk
  std::int64_t start = size > kTailBytes ? size - kTailBytes : 0;
  std::array<char, kTailBytes> tail{};
  std::size_t length = static_cast<std::size_t>(size - start);
  if (!file.seek(start) || !file.readExact(tail.data(), length)) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (tail[i] == kEndOfText) return file.truncate(start + static_cast<std::int64_t>(i));
  }
  return true;
}

}  // namespace

platform::HostFile openReportFile(RunContext& ctx) {
  Text255& reportPath = ctx.settings.reportPath;
  const std::string boundName = reportPath.str();
  if (findText("\\", reportPath) == 0) {
    std::string dir = ctx.fs.currentDirectory();
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    reportPath = joinText(dir, boundName);
  }
  ctx.console.line("Writing report to " + reportPath.str() + ". . .");

  platform::HostFile report;
  if (ctx.fs.fileExists(boundName)) {
    report = ctx.fs.openAppend(boundName);
  } else {
    report = ctx.fs.create(boundName);
  }
  // A run that holds the report past the lock's wait is wedged: this one
  // gives up rather than hang every run after it.
  bool ok = report.isOpen() && report.lockExclusive() && cutAtEndOfTextMark(report);
  if (!ok) report = platform::HostFile();  // nothing stays open after a failed open
  requireIo(ctx.console, ok, "opening", reportPath);
  return report;
}

void checkReportWrite(RunContext& ctx, platform::HostFile& report, bool ok) {
  if (checkIo(ctx.console, ok, "writing", ctx.settings.reportPath)) {
    report.close();
    endRun(ExitCode::IoError);
  }
}

void closeReportFile(RunContext& ctx, platform::HostFile& report) {
  requireIo(ctx.console, report.close(), "closing", ctx.settings.reportPath);
}

}  // namespace qv
