#include "app/driver.h"

#include <memory>
#include <new>
#include <optional>
#include <sstream>

#include "bbs/base_selection.h"
#include "bbs/board_reader.h"
#include "bbs/input_files.h"
#include "bbs/skip_file.h"
#include "core/messages.h"
#include "history/ledger.h"
#include "log/date_window_scan.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/signals.h"
#include "report/history_views.h"
#include "report/log_purge.h"
#include "report/output_targets.h"
#include "report/packet_post.h"
#include "report/report_file.h"
#include "report/report_layout.h"
#include "report/traffic_data.h"
#include "report/traffic_files.h"
#include "report/traffic_gather.h"
#include "report/traffic_page.h"
#include "report/view_post.h"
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

  const ExtensionSettings& extensions = settings.extensions;
  const DataFileTarget dataFiles[] = {
      {"--json", extensions.jsonPath}, {"--csv", extensions.csvPath}, {"--html", extensions.htmlPath}};
  checkOutputTargets(
      console, fs,
      {.logPath = files.logPath,
       .reportPath = settings.reportPath,
       .dataFiles = dataFiles,
       .historyPath = extensions.historyPath,
       .postDir = extensions.post.wanted() ? std::string_view(extensions.post.dir) : std::string_view()});

  // The ledger adds the whole log, holding its write lock until the commit;
  // the lines it shares with the window are read once, by the scan.
  std::unique_ptr<history::LedgerRun> ledger;
  if (!settings.extensions.historyPath.empty()) {
    ledger = history::LedgerRun::begin(console, fs, settings.extensions.historyPath, files.logPath,
                                       fs.hostPathOf(files.statusPath), bases);
  }
  const DateWindow dates{.from = settings.fromDate, .to = settings.toDate};
  ScanResult scan = scanMailLog(console, fs, files.logPath, dates, bases,
                                settings.extensions.wantsDays() ? ScanDetail::Daily : ScanDetail::Totals,
                                settings.purgeLog, defaultStretchPlan(), ledger ? &ledger->tap() : nullptr);
  if (ledger) {
    ledger->addLog(console, &scan);
    // Every row of the run is written before the report is appended: a
    // history that refuses one ends the run with the log and the report
    // as they were.
    ledger->noteRun(console, scan.counted, scan.period, platform::localTimeIso8601());
  }

  const ReportSections sections{.skipMain = settings.skipMainReport,
                                .skipNoInbound = settings.skipNoInboundReport,
                                .skipNoOutbound = settings.skipNoOutboundReport};
  const std::string report = formatReport(board.bbsName, scan.period, scan.counted, sections);
  ReportFile reportFile = openReportFile(console, fs, settings.reportPath);
  writeReport(console, reportFile, report);
  closeReportFile(console, reportFile);

  std::optional<TrafficData> traffic;
  if (extensions.wantsDays()) {
    traffic = gatherTraffic(board.bbsName, selection, dates, scan, platform::localTimeIso8601());
    if (!extensions.jsonPath.empty()) writeHostFile(console, extensions.jsonPath, formatTrafficJson(*traffic));
    if (!extensions.csvPath.empty()) writeHostFile(console, extensions.csvPath, formatTrafficCsv(*traffic));
    if (!extensions.htmlPath.empty() && !ledger) {
      writeHostFile(console, extensions.htmlPath, formatTrafficPage(*traffic));
    }
  }

  if (extensions.post.wanted()) {
    // A public echo gets plain names: colour codes are the board's own.
    const std::string plain =
        settings.stripColor ? report : formatReport(board.bbsName, scan.period, withPlainNames(scan.counted), sections);
    postReport(console, extensions.post, board.bbsName, plain, fs.lockWait());
  }

  if (ledger) {
    // The purge keeps the log from the first byte the scan did not read; the
    // ledger has added that rest already and must know it again.
    ledger->commit(console, settings.purgeLog ? scan.log.unreadFrom : 0);
    // The page shows the history with this run in it. Should it fail, the
    // log is kept, and the next run adds none of it twice.
    if (!extensions.htmlPath.empty()) {
      const platform::LocalTime now = platform::localNow();
      const PageHistory history =
          readPageHistory(console, extensions.historyPath, *traffic, {now.year, now.month, now.day});
      writeHostFile(console, extensions.htmlPath, formatTrafficPage(*traffic, &history));
    }
  }
  if (settings.purgeLog) purgeMailLog(console, fs, files.logPath, scan.log);
  printRunSummary(console, scan.counted.entries.size());
}

namespace {

// A look at the traffic history. It goes to scripts as it is, no banner
// before it; posted as well when --post or the configuration file's POSTDIR
// asks, with the same text.
ExitCode showView(Console& console, std::span<const std::string> params) {
  try {
    std::unique_ptr<platform::FileSystem> fs;
    if (viewNamesConfigFile(params)) {
      std::string error;
      fs = platform::openHostFileSystem(error);
      if (!fs) {
        console.line(error);
        console.line();
        return ExitCode::Aborted;
      }
    }
    const platform::LocalTime now = platform::localNow();
    const CalendarDay today{now.year, now.month, now.day};
    const ExtensionSettings view = readViewSettings(console, fs.get(), params, today);
    if (!view.post.wanted()) {
      showHistory(console, view.historyPath, view.view, today);
      return ExitCode::Done;
    }
    std::ostringstream text;
    Console viewText(text);
    try {
      showHistory(viewText, view.historyPath, view.view, today);
    } catch (...) {
      console.write(text.str());  // what it said before it ended, its message included
      throw;
    }
    console.write(text.str());
    postView(console, view.post, view.view, today, text.str());
    return ExitCode::Done;
  } catch (const RunExit& exit) {
    return exit.code;
  } catch (const std::bad_alloc&) {
    // A view writes nothing but its lines: the message after them is all.
    reportOutOfMemory(console);
    return ExitCode::IoError;
  }
}

}  // namespace

ExitCode runQuorvex(std::span<const std::string> params, std::ostream& out) {
  platform::prepareProcess();
  // A script or a Unix user asks for the version alone: one line, ended the
  // Unix way, as other command-line tools on the host print it.
  if (asksForVersion(params)) {
    out << kProgramVersion << '\n';
    return ExitCode::Done;
  }
  Console console(out);
  if (asksForHistoryView(params)) return showView(console, params);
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
