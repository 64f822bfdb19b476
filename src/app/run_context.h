// The run-wide state: one per run, owned by the driver, handed to every stage.
#pragma once

#include <cstdint>

#include "app/console.h"
#include "bbs/base_table.h"
#include "bbs/skip_list.h"
#include "log/log_hold.h"
#include "log/report_period.h"
#include "platform/file_system.h"
#include "settings/run_settings.h"
#include "text/short_text.h"

namespace qv {

struct RunContext {
  RunContext(Console& c, platform::FileSystem& f) : console(c), fs(f) {}

  Console& console;
  platform::FileSystem& fs;

  RunSettings settings;

  ShortText<2> currentDrive;  // "C:" while the input files are searched for

  Text255 bbsName;     // from STATUS.DAT
  Text255 boardsPath;  // BOARDS.DAT in STATUS.DAT's data directory

  SkipList skipList;
  BaseTable bases;

  ScanState scanState = ScanState::BeforeStart;
  ReportPeriod period;
  LogHold logHold;  // held with /P only

  std::int64_t totalInbound = 0;
  std::int64_t totalOutbound = 0;
  bool anyNoInbound = false;
  bool anyNoOutbound = false;
};

}  // namespace qv
