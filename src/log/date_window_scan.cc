#include "log/date_window_scan.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/messages.h"
#include "log/base_index.h"
#include "log/mail_log_format.h"
#include "log/stretch_scan.h"
#include "log/traffic_lane.h"
#include "log/window_lines.h"
#include "platform/host_file.h"
#include "text/text_ops.h"
#include "text/text_reader.h"

namespace qv {
namespace {

// A date switch's number as a header would show it: two digits, a leading
// zero filled in.
ShortText<2> periodText(unsigned number) {
  const char digits[2] = {static_cast<char>('0' + number / 10 % 10), static_cast<char>('0' + number % 10)};
  return std::string_view(digits, 2);
}

// The window ended at a header past the TO date: the period ends on that date.
// A year of 100 and up is how a date from 2000 on is typed (a year of 0 means
// none was given); like a header's year it shows its last two digits, so
// /T:1/15/100 ends the period at 01/15/00, not at "10".
void endAtToDate(ReportPeriod& period, const MailDate& to) {
  period.endDay = periodText(to.day);
  period.endMonth = periodText(to.month);
  period.endYear = periodText(to.year);
}

bool opensWindow(const DateNumbers& header, const MailDate& from) {
  if (!from.given()) return true;
  DateNumbers start = numbersOf(from);
  bool same = header.day == start.day && header.month == start.month && header.year == start.year;
  return same || dateAfter(header, start);
}

// The log's lines, each read checked; a failed read ends the run (the log
// closes as the stack unwinds).
class LogLines {
 public:
  LogLines(RunContext& ctx, platform::HostFile& file, std::string_view path) : ctx_(ctx), reader_(file), path_(path) {}

  std::optional<std::string_view> next() {
    std::string_view line;
    bool got = reader_.nextLine(line);
    checkRead();
    if (!got) return std::nullopt;
    return line;
  }

  // Where the next line starts in the log.
  std::uint64_t offset() {
    std::uint64_t at = reader_.nextLineOffset();
    checkRead();
    return at;
  }

  TextReader& reader() { return reader_; }

 private:
  void checkRead() {
    if (reader_.failed()) requireIo(ctx_.console, false, "reading", path_);
  }

  RunContext& ctx_;
  TextReader reader_;
  std::string_view path_;
};

}  // namespace

void scanMailLog(RunContext& ctx) { scanMailLog(ctx, defaultStretchPlan()); }

void scanMailLog(RunContext& ctx, const StretchPlan& plan) {
  const std::string path = joinText(ctx.settings.logDir, ctx.settings.logName);
  const MailDate& from = ctx.settings.fromDate;
  const MailDate& to = ctx.settings.toDate;
  ReportPeriod& period = ctx.period;

  ctx.console.write("Processing " + path + " . . .");
  LogHold& hold = ctx.logHold;
  if (ctx.settings.purgeLog) {
    // Taken before the log is opened and kept until the purge: a run that
    // waited its turn reads what the run before it left.
    std::optional<platform::HostFile> lock = ctx.fs.lockDirectoryOf(path);
    requireIo(ctx.console, lock.has_value(), "opening", path);
    hold.lock = std::move(*lock);
  }
  platform::HostFile file = ctx.fs.openReadAny(path);
  requireIo(ctx.console, file.isOpen(), "opening", path);
  LogLines lines(ctx, file, path);

  ctx.scanState = ScanState::BeforeStart;
  while (ctx.scanState == ScanState::BeforeStart) {
    const std::uint64_t lineAt = lines.offset();
    std::optional<std::string_view> line = lines.next();
    if (!line) break;
    if (!isDateHeader(*line)) continue;
    readHeaderDate(*line, period.startDay, period.startMonth, period.startYear);
    DateNumbers header = headerNumbers(period.startDay, period.startMonth, period.startYear);
    if (!opensWindow(header, from)) continue;
    ctx.scanState = ScanState::InWindow;
    // A start header already past the TO date opens an empty window: what
    // follows it lies outside the requested period.
    if (endsWindow(header, to)) {
      endAtToDate(period, to);
      ctx.scanState = ScanState::Finished;
      // All of it is kept, so the next run still finds this header's date.
      hold.unreadFrom = lineAt;
    }
  }

  if (ctx.scanState == ScanState::BeforeStart) {
    ctx.console.line("Start date " + std::to_string(from.month) + "/" + std::to_string(from.day) + "/" +
                     std::to_string(from.year) + " not found.  Aborting program . . .");
    ctx.console.line();
    file.close();
    endRun(ExitCode::Aborted);
  }

  if (ctx.scanState == ScanState::InWindow) {
    // The table is complete by now: index it once for the whole log.
    const BaseIndex index = buildBaseIndex(ctx.bases);
    const WindowRules rules{index, bestLaneKind(), to};
    WindowPart window;
    // A long plain file is read in stretches side by side, one thread a
    // processor; a short one, a pipe or a device, or on a machine with one
    // processor, front to back by this reader.
    const std::uint64_t start = lines.offset();
    const std::int64_t size = file.isPlainFile() ? file.size() : -1;
    if (size > 0 && static_cast<std::uint64_t>(size) > start &&
        worthStretches(plan, static_cast<std::uint64_t>(size) - start)) {
      window = scanWindowInStretches(file, start, plan, ctx.bases, rules, period.endMonth, lines.reader());
    } else {
      window =
          scanWindowLines(lines.reader(), std::numeric_limits<std::uint64_t>::max(), ctx.bases, rules, period.endMonth);
    }
    requireIo(ctx.console, !window.failed, "reading", path);
    if (window.sawHeader) {
      period.endDay = window.day;
      period.endMonth = window.month;
      period.endYear = window.year;
    } else {
      // The start header was the window's only one: a day's log.
      period.endDay = period.startDay;
      period.endMonth = period.startMonth;
      period.endYear = period.startYear;
    }
    if (window.endsWindow) endAtToDate(period, to);
    hold.unreadFrom = window.unreadFrom;
    ctx.scanState = ScanState::Finished;
  }

  if (ctx.settings.purgeLog) {
    hold.file = std::move(file);
  } else {
    requireIo(ctx.console, file.close(), "closing", path);
  }
  ctx.console.line();
}

}  // namespace qv
