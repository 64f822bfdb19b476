// The traffic ledger: every run that asks for it adds the log's new lines
// to a database that outlives the log, so weeks and months of traffic can
// be looked at after /P has erased what they came from.
//
// A run's whole entry is one transaction: it takes the ledger's write lock
// when it opens (waiting a bounded time for another run), before the log is
// scanned, adds the log from where the last run over it stopped, and commits
// once the report and the run's other files are written, before the log is
// purged. A run that ends earlier, or is killed, leaves the ledger as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bbs/base_table.h"
#include "core/console.h"
#include "core/outcome.h"
#include "log/date_window_scan.h"
#include "log/report_period.h"
#include "log/window_lines.h"
#include "platform/file_system.h"

namespace qv::history {

// How long a run waits for another run's write lock before giving up.
inline constexpr int kLedgerWaitMillis = 60'000;

class LedgerRun {
 public:
  // Opens the ledger at databasePath (a host path; created when missing)
  // and takes its write lock, for the log at logPath (a DOS path) of the
  // board whose STATUS.DAT is at statusPath (its host path, which names the
  // board whatever drive letter leads to it). board is the
  // board's table, by which the log is read. A ledger that cannot be
  // opened or written, or that is some other program's database, ends the
  // run with IoError; a ledger of another board, with Aborted.
  static Outcome<std::unique_ptr<LedgerRun>> begin(Console& console, const platform::FileSystem& fs,
                                                   const std::string& databasePath, std::string_view logPath,
                                                   std::string_view statusPath, const BaseTable& board);
  virtual ~LedgerRun() = default;

  // For scanMailLog's tap: takes the window's parts as the scan joins them,
  // so that the lines the window and the ledger share are read once.
  virtual PartsInOrder& tap() = 0;

  // Adds the log from where the ledger last stopped in it to its last whole
  // line: what scan's window read from the tap, where that is exactly what
  // the ledger lacks, the rest read anew. Without a scan (or when the tap
  // took nothing) the whole of it is read anew. Failures end the run as
  // begin's do; a log that cannot be opened or read too.
  virtual void addLog(Console& console, const ScanResult* scan) = 0;
  // True when addLog took the window's lines from the tap.
  virtual bool sharedWindow() const = 0;

  // The run's row and the bases it reported on; when is ISO 8601. Failures
  // end the run as begin's do.
  virtual void noteRun(Console& console, const BaseTable& bases, const ReportPeriod& period,
                       const std::string& when) = 0;

  // Commits the run. purgedTo is the first byte of the log a purge keeps
  // (0 when the log is not purged; its length when all of it goes): the
  // rest left behind is already added, to where this run stopped. Then
  // prints how many lines and bytes of the log the run added. A failed
  // commit ends the run with IoError, the ledger as it was.
  virtual void commit(Console& console, std::uint64_t purgedTo) = 0;

  // Bytes of the log added to by this run.
  virtual std::uint64_t bytesAdded() const = 0;
};

}  // namespace qv::history
