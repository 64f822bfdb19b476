#include "log/date_window_scan.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/exit_code.h"
#include "core/messages.h"
#include "log/base_index.h"
#include "log/day_book.h"
#include "log/fast_path.h"
#include "log/mail_log_format.h"
#include "log/stretch_scan.h"
#include "log/traffic_tally.h"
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
  period.end = {periodText(to.day), periodText(to.month), periodText(to.year)};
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
  LogLines(Console& console, platform::HostFile& file, std::string_view path)
      : console_(console), reader_(file), path_(path) {}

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
    if (reader_.failed()) requireIo(console_, false, "reading", path_);
  }

  Console& console_;
  TextReader reader_;
  std::string_view path_;
};

// The day book and the tap, either or both.
class BothBooks final : public PartsInOrder {
 public:
  BothBooks(PartsInOrder* days, PartsInOrder* tap) : days_(days), tap_(tap) {}
  bool any() const { return days_ != nullptr || tap_ != nullptr; }
  void add(const WindowPart& part, const TrafficCounts& rest) override {
    if (days_ != nullptr) days_->add(part, rest);
    if (tap_ != nullptr) tap_->add(part, rest);
  }

 private:
  PartsInOrder* days_;
  PartsInOrder* tap_;
};

}  // namespace

Outcome<ScanResult> scanMailLog(Console& console, const platform::FileSystem& fs, std::string_view path,
                                const DateWindow& dates, const BaseTable& bases, ScanDetail detail, bool holdForPurge,
                                const StretchPlan& plan, PartsInOrder* tap) {
  const MailDate& from = dates.from;
  const MailDate& to = dates.to;
  ScanResult result{.counted = bases, .period = {}, .end = WindowEnd::TextEnd, .daily = {}, .log = {}, .span = {}};
  ReportPeriod& period = result.period;
  LogHold& hold = result.log;

  console.write(std::string("Processing ").append(path).append(" . . ."));
  if (holdForPurge) {
    // Taken before the log is opened and kept until the purge: a run that
    // waited its turn reads what the run before it left.
    std::optional<platform::HostFile> lock = fs.lockDirectoryOf(path);
    requireIo(console, lock.has_value(), "opening", path);
    hold.lock = std::move(*lock);
  }
  platform::HostFile file = fs.openReadAny(path);
  requireIo(console, file.isOpen(), "opening", path);
  LogLines lines(console, file, path);

  bool opened = false;
  std::uint64_t startAt = 0;  // where the header that opened the window starts
  while (!opened) {
    startAt = lines.offset();
    std::optional<std::string_view> line = lines.next();
    if (!line) break;
    // A purge keeps a last line the mail processor has not finished: it is
    // read whole, by a later run.
    if (holdForPurge && lines.reader().lastLineUnended()) break;
    if (!isDateHeader(*line)) continue;
    readHeaderDate(*line, period.start);
    opened = opensWindow(period.start.numbers(), from);
  }
  if (!opened) {
    console.line("Start date " + std::to_string(from.month) + "/" + std::to_string(from.day) + "/" +
                 std::to_string(from.year) + " not found.  Aborting program . . .");
    console.line();
    file.close();
    return Ended{ExitCode::Aborted};
  }

  if (liesPastTo(period.start.numbers(), to)) {
    // A start header already past the TO date opens an empty window: what
    // follows it lies outside the requested period.
    endAtToDate(period, to);
    result.end = WindowEnd::StartPastTo;
    // All of it is kept, so the next run still finds this header's date.
    hold.unreadFrom = startAt;
  } else {
    // The table is complete by now: index it once for the whole log.
    const bool byDay = detail == ScanDetail::Daily || tap != nullptr;
    const std::size_t selected = result.counted.entries.size();
    const BaseTable indexed = byDay ? withOutsideBases(result.counted) : BaseTable{};
    const BaseIndex index = buildBaseIndex(byDay ? indexed : result.counted);
    const WindowRules rules{index, bestFastPath(), to, byDay, selected, holdForPurge};
    std::optional<DayBook> days;
    if (detail == ScanDetail::Daily) days.emplace(result.daily, indexed, selected, period.start);
    if (tap != nullptr) tap->opens(period.start);
    BothBooks books(days ? &*days : nullptr, tap);
    WindowPart window;
    const std::size_t rows = byDay ? indexed.entries.size() : selected;
    TrafficCounts counts(rows);
    // A long plain file is read in stretches side by side, one thread a
    // processor; a short one, a pipe or a device, or on a machine with one
    // processor, front to back by this reader.
    const std::uint64_t start = lines.offset();
    const std::int64_t size = file.isPlainFile() ? file.size() : -1;
    if (size > 0 && static_cast<std::uint64_t>(size) > start &&
        worthStretches(plan, static_cast<std::uint64_t>(size) - start)) {
      window = scanWindowInStretches(file, start, plan, counts, rules, period.end.month, lines.reader(),
                                     books.any() ? &books : nullptr);
    } else {
      TrafficCounts rest(rows);
      window =
          scanWindowLines(lines.reader(), std::numeric_limits<std::uint64_t>::max(), rest, rules, period.end.month);
      addPartCounts(window, rest, counts);
      books.add(window, rest);
    }
    requireIo(console, !window.failed, "reading", path);
    // A header past the TO date was passed over but not taken: it starts the
    // unread rest, whose lines the span does not count.
    const std::uint64_t taken = window.lines - (window.endsWindow ? 1 : 0);
    result.span = {.scanned = true, .from = start, .lines = taken, .file = file.id()};
    counts.addTo(result.counted);
    // With no header after the start header (a day's log), the period ends
    // on the start header's date.
    period.end = window.sawHeader ? window.date : period.start;
    if (window.endsWindow) {
      endAtToDate(period, to);
      result.end = WindowEnd::HeaderPastTo;
    }
    hold.unreadFrom = window.unreadFrom;
  }

  if (holdForPurge) {
    hold.file = std::move(file);
  } else {
    requireIo(console, file.close(), "closing", path);
  }
  console.line();
  return result;
}

}  // namespace qv
