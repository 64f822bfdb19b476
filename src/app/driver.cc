#include "app/driver.h"

#include <memory>
#include <new>

#include "bbs/base_selection.h"
#include "bbs/board_reader.h"
#include "bbs/input_files.h"
#include "bbs/skip_file.h"
#include "core/messages.h"
#include "log/date_window_scan.h"
#include "platform/posix_file_system.h"
#include "platform/signals.h"
#include "report/log_purge.h"
#include "report/report_file.h"
#include "report/report_layout.h"
#include "settings/settings_stage.h"

namespace qv {

void runStages(Console& console, const platform::FileSystem& fs, std::span<const std::string> params) {
  const RunSettings settings = readRunSettings(console, fs, params);

  const InputFiles files = locateInputFiles(console, fs,
                                            {.statusDir = settings.statusPath,
                                             .logDir = settings.logDir,
                                             .logName = settings.logName,
                                             .skipPath = settings.skipPath});
  const BoardStatus board = loadStatusRecord(console, fs, files.statusPath);
  checkBoardsFile(console, fs, board.boardsPath);
  const BaseSelection selection{.netMail = settings.doNetMail,
                                .echoMail = settings.doEchoMail,
                                .groupMail = settings.doGroupMail,
                                .stripColor = settings.stripColor,
                                .skipList = loadSkipList(console, fs, files.skipPath)};
  const BaseTable bases = readBaseTable(console, fs, board.boardsPath, selection);
  requireSelectedBases(console, bases);

  ScanResult scan = scanMailLog(console, fs, files.logPath, {.from = settings.fromDate, .to = settings.toDate}, bases,
                                settings.purgeLog);

  const std::string report = formatReport(board.bbsName, scan.period, scan.counted,
                                          {.skipMain = settings.skipMainReport,
                                           .skipNoInbound = settings.skipNoInboundReport,
                                           .skipNoOutbound = settings.skipNoOutboundReport});
  ReportFile reportFile = openReportFile(console, fs, settings.reportPath);
  writeReport(console, reportFile, report);
  closeReportFile(console, reportFile);

  if (settings.purgeLog) purgeMailLog(console, fs, files.logPath, scan.log);
  printRunSummary(console, scan.counted.entries.size());
}

ExitCode runQuorvex(std::span<const std::string> params, std::ostream& out) {
  platform::prepareProcess();
  Console console(out);
  printBanner(console);
  try {
    std::string error;
    std::unique_ptr<platform::FileSystem> fs = platform::openHostFileSystem(error);
    if (!fs) {
      // The drive map is the platform's mount table: without it no path means anything.
      console.line(error);
      console.line();
      endRun(ExitCode::Aborted);
    }
    runStages(console, *fs, params);
  } catch (const RunExit& exit) {
    return exit.code;
  } catch (const std::bad_alloc&) {
    // Every file the stages held has closed as the stack unwound, a report
    // append cut back: nothing is left half-written.
    reportOutOfMemory(console);
    return ExitCode::IoError;
  }
}

}  // namespace qv
