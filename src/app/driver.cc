#include "app/driver.h"

#include <memory>
#include <new>

#include "app/messages.h"
#include "bbs/base_selection.h"
#include "bbs/board_reader.h"
#include "bbs/input_files.h"
#include "bbs/skip_file.h"
#include "log/date_window_scan.h"
#include "platform/posix_file_system.h"
#include "platform/signals.h"
#include "report/log_purge.h"
#include "report/report_file.h"
#include "report/report_layout.h"
#include "settings/settings_stage.h"

namespace qv {

void runStages(RunContext& ctx, std::span<const std::string> params) {
  runSettingsStage(ctx, params);

  locateInputFiles(ctx);
  loadStatusRecord(ctx);
  checkBoardsFile(ctx);
  loadSkipList(ctx);
  readBoardRecords(ctx);
  reportLeftOutBases(ctx);
  requireSelectedBases(ctx);

  scanMailLog(ctx);

  platform::HostFile report = openReportFile(ctx);
  writeReport(ctx, report);
  closeReportFile(ctx, report);

  purgeMailLog(ctx);
  printRunSummary(ctx);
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
    RunContext ctx(console, *fs);
    runStages(ctx, params);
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
