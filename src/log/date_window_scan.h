// The mail log's scan: finds the header that opens the date window, tallies
// every traffic line inside it and takes the report period from the headers
// it passes. A long log is read in stretches side by side (stretch_scan.h),
// with the outcome one reader front to back would give.
#pragma once

#include <cstdint>
#include <string_view>

#include "bbs/base_table.h"
#include "core/console.h"
#include "core/mail_date.h"
#include "core/outcome.h"
#include "log/daily_traffic.h"
#include "log/log_hold.h"
#include "log/report_period.h"
#include "log/stretch_scan.h"
#include "log/window_lines.h"
#include "platform/file_system.h"
#include "platform/host_file.h"

namespace qv {

// The first and the last day the sysop asked for; either may be not given.
struct DateWindow {
  MailDate from;
  MailDate to;
};

// How the window came to its end.
enum class WindowEnd {
  TextEnd,       // the log's end, or a Ctrl-Z
  HeaderPastTo,  // a header past the TO date, after the window had opened
  StartPastTo,   // the header that opened the window already lay past it
};

// What the scan keeps beyond the window's totals.
enum class ScanDetail {
  Totals,  // the counts and the period
  Daily,   // also the counts of each day, and of names no base has
};

// Where the window's lines lay in the log, for a reader that took its
// parts as they were joined (see scanMailLog's tap).
struct WindowSpan {
  bool scanned = false;     // the window's lines were read (a header opened it before the TO date)
  std::uint64_t from = 0;   // its first line: right after the header that opened it
  std::uint64_t lines = 0;  // the lines it took, up to the unread rest
  platform::FileId file;    // the log that was read
};

struct ScanResult {
  BaseTable counted;  // the bases, each with its inbound and outbound count
  ReportPeriod period;
  WindowEnd end = WindowEnd::TextEnd;
  DailyTraffic daily;  // kept when the scan was asked to
  LogHold log;         // where the unread part begins; held open and locked for a purge
  WindowSpan span;
};

// Opens, scans and closes the log at path, for the window dates. Ends the
// run with IoError when the log cannot be opened, read or closed (or its
// directory held: holdForPurge); the run ends with Aborted when no header
// opens the window. With holdForPurge the log's directory is locked first, the lock
// and the log stay open in the result for the purge, and a last line that
// the log's end cuts off is not read (the purge keeps it). plan says how a
// long window is shared among threads. tap, when given, takes the window's
// parts as they are joined, counted by day, indexed by
// withOutsideBases(bases): the window is read once for it and the report.
Outcome<ScanResult> scanMailLog(Console& console, const platform::FileSystem& fs, std::string_view path,
                                const DateWindow& dates, const BaseTable& bases, ScanDetail detail = ScanDetail::Totals,
                                bool holdForPurge = false, const StretchPlan& plan = defaultStretchPlan(),
                                PartsInOrder* tap = nullptr);

}  // namespace qv
