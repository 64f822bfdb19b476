#include "report/report_file.h"

#include <array>
#include <string>

#include "core/messages.h"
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

Text255 reportShownPath(const platform::FileSystem& fs, std::string_view reportPath) {
  if (findText("\\", reportPath) != 0) return Text255(reportPath);
  std::string dir = fs.currentDirectory();
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return joinText(dir, reportPath);
}

ReportFile openReportFile(Console& console, const platform::FileSystem& fs, std::string_view reportPath) {
  ReportFile report{{}, reportShownPath(fs, reportPath)};
  printWriting(console, kReportFile, report.path.str());

  platform::HostFile& file = report.file;
  file = fs.fileExists(reportPath) ? fs.openAppend(reportPath) : fs.create(reportPath);
  // A run that holds the report past the lock's wait is wedged: this one
  // gives up rather than hang every run after it.
  bool ok = file.isOpen() && file.lockExclusive(fs.lockWait()) && cutAtEndOfTextMark(file);
  if (!ok) file = platform::HostFile();  // nothing stays open after a failed open
  requireIo(console, ok, "opening", report.path);
  return report;
}

void checkReportWrite(Console& console, ReportFile& report, bool ok) {
  if (checkIo(console, ok, "writing", report.path)) {
    report.file.close();
    endRun(ExitCode::IoError);
  }
}

void closeReportFile(Console& console, ReportFile& report) {
  requireIo(console, report.file.close(), "closing", report.path);
}

}  // namespace qv
