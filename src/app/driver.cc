#include "app/driver.h"

#include <exception>
#include <functional>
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

ExitCode runStages(Console& console, const platform::FileSystem& fs, const CommandLine& params,
                   const platform::LocalTime& now) {
  const Outcome<RunSettings> read = readRunSettings(console, fs, params);
  if (read.ended()) return read.code();  // HelpShown, ConfigNotFound or Aborted: a refused command line
  const RunSettings& settings = *read;

  const Outcome<InputFiles> found = locateInputFiles(console, fs,
                                                     {.statusDir = settings.statusPath,
                                                      .logDir = settings.logDir,
                                                      .logName = settings.logName,
                                                      .skipPath = settings.skipPath});
  if (found.ended()) return found.code();  // StatusNotFound, LogNotFound or SkipFileNotFound
  const InputFiles& files = *found;
  const BoardStatus board = loadStatusRecord(console, fs, files.statusPath);
  if (const Outcome<void> boards = checkBoardsFile(console, fs, board.boardsPath); boards.ended()) {
    return boards.code();  // BoardsNotFound
  }
  const BaseSelection selection{.netMail = settings.doNetMail,
                                .echoMail = settings.doEchoMail,
                                .groupMail = settings.doGroupMail,
                                .stripColor = settings.stripColor,
                                .skipList = loadSkipList(console, fs, files.skipPath)};
  const BaseTable bases = readBaseTable(console, fs, board.boardsPath, selection);
  if (const Outcome<void> some = requireSelectedBases(console, bases); some.ended()) return some.code();  // Aborted

  const ExtensionSettings& extensions = settings.extensions;
  const DataFileTarget dataFiles[] = {
      {"--json", extensions.jsonPath}, {"--csv", extensions.csvPath}, {"--html", extensions.htmlPath}};
  const Outcome<void> targets = checkOutputTargets(
      console, fs,
      {.logPath = files.logPath,
       .reportPath = settings.reportPath,
       .dataFiles = dataFiles,
       .historyPath = extensions.historyPath,
       .postDir = extensions.post.wanted() ? std::string_view(extensions.post.dir) : std::string_view()});
  if (targets.ended()) return targets.code();  // Aborted: a refused output

  // The ledger adds the whole log, holding its write lock until the commit;
  // the lines it shares with the window are read once, by the scan.
  std::unique_ptr<history::LedgerRun> ledger;
  if (!settings.extensions.historyPath.empty()) {
    Outcome<std::unique_ptr<history::LedgerRun>> opened = history::LedgerRun::begin(
        console, fs, settings.extensions.historyPath, files.logPath, fs.hostPathOf(files.statusPath), bases);
    if (opened.ended()) return opened.code();  // Aborted: another board's history
    ledger = std::move(*opened);
  }
  const DateWindow dates{.from = settings.fromDate, .to = settings.toDate};
  Outcome<ScanResult> scanned = scanMailLog(console, fs, files.logPath, dates, bases,
                                            settings.extensions.wantsDays() ? ScanDetail::Daily : ScanDetail::Totals,
                                            settings.purgeLog, defaultStretchPlan(), ledger ? &ledger->tap() : nullptr);
  if (scanned.ended()) return scanned.code();  // Aborted: the start date is not in the log
  ScanResult& scan = *scanned;
  if (ledger) {
    ledger->addLog(console, &scan);
    // Every row of the run is written before the report is appended: a
    // history that refuses one ends the run with the log and the report
    // as they were.
    ledger->noteRun(console, scan.counted, scan.period, platform::iso8601(now));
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
    traffic = gatherTraffic(board.bbsName, selection, dates, scan, platform::iso8601(now));
    if (!extensions.jsonPath.empty()) {
      writeHostFile(console, kJsonData, extensions.jsonPath, formatTrafficJson(*traffic));
    }
    if (!extensions.csvPath.empty()) writeHostFile(console, kCsvData, extensions.csvPath, formatTrafficCsv(*traffic));
    if (!extensions.htmlPath.empty() && !ledger) {
      writeHostFile(console, kTrafficPage, extensions.htmlPath, formatTrafficPage(*traffic));
    }
  }

  if (extensions.post.wanted()) {
    // A public echo gets plain names: colour codes are the board's own.
    const std::string plain =
        settings.stripColor ? report : formatReport(board.bbsName, scan.period, withPlainNames(scan.counted), sections);
    postReport(console, extensions.post, board.bbsName, plain, now, fs.lockWait());
  }

  if (ledger) {
    // The purge keeps the log from the first byte the scan did not read; the
    // ledger has added that rest already and must know it again.
    ledger->commit(console, settings.purgeLog ? scan.log.unreadFrom : 0);
    // The page shows the history with this run in it. Should it fail, the
    // log is kept, and the next run adds none of it twice.
    if (!extensions.htmlPath.empty()) {
      const PageHistory history =
          readPageHistory(console, extensions.historyPath, *traffic, {now.year, now.month, now.day});
      writeHostFile(console, kTrafficPage, extensions.htmlPath, formatTrafficPage(*traffic, &history));
    }
  }
  if (settings.purgeLog) purgeMailLog(console, fs, files.logPath, scan.log);
  printRunSummary(console, scan.counted.entries.size());
  return ExitCode::Done;
}

namespace {

// A look at the traffic history. It goes to scripts as it is, no banner
// before it; posted as well when --post or the configuration file's POSTDIR
// asks, with the same text.
ExitCode showView(Console& console, const CommandLine& params, const platform::LocalTime& now) {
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
  const CalendarDay today{now.year, now.month, now.day};
  const Outcome<ExtensionSettings> read = readViewSettings(console, fs.get(), params, today);
  if (read.ended()) return read.code();  // Aborted: a refused view; or the configuration file's end
  const ExtensionSettings& view = *read;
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
}

}  // namespace

ExitCode runToExit(Console& console, const std::function<ExitCode()>& way) {
  try {
    return way();
  } catch (const RunExit& exit) {
    return exit.code;  // its message is out already
  } catch (const std::bad_alloc&) {
    // Every file the stages held has closed as the stack unwound, a report
    // append cut back: nothing is left half-written. A view writes nothing
    // but its lines: the message after them is all.
    reportOutOfMemory(console);
    return ExitCode::IoError;
  } catch (const std::exception& failure) {
    // Nothing planned ends here (a database error the ledger did not turn
    // into its message, an index out of range): the files are as safe as on
    // running out of memory, and the sysop sees what it said.
    reportUnexpectedFailure(console, failure.what());
    return ExitCode::IoError;
  } catch (...) {
    reportUnexpectedFailure(console, {});
    return ExitCode::IoError;
  }
}

ExitCode runQuorvex(std::span<const std::string> allParams, std::ostream& out) {
  platform::prepareProcess();
  Console console(out);
  return runToExit(console, [&]() -> ExitCode {
    // A script or a Unix user asks for the version alone: one line, ended
    // the Unix way, as other command-line tools on the host print it.
    // The command line, read once: what the run is, and the parts its stages take.
    const CommandLine params = readCommandLine(allParams);
    if (params.kind == CommandLine::Kind::Version) {
      out << kProgramVersion << '\n';
      return ExitCode::Done;
    }
    // The run's one reading of the clock: every stamp it makes is this moment.
    const platform::LocalTime now = platform::localNow();
    if (params.kind == CommandLine::Kind::View) return showView(console, params, now);
    printBanner(console);
    std::string error;
    std::unique_ptr<platform::FileSystem> fs = platform::openHostFileSystem(error);
    if (!fs) {
      // The drive map is the platform's mount table: without it no path means anything.
      console.line(error);
      console.line();
      return ExitCode::Aborted;
    }
    return runStages(console, *fs, params, now);
  });
}

}  // namespace qv
