// Before the run writes anything: every file it is to make for the host can
// go where it is meant to, and none of them is a file the run reads or
// writes. A nightly /P run with a typo in an output's path so ends before
// its report is appended and its log purged, and no data file ever replaces
// the log, the report, the board's data or the history.
#pragma once

#include <span>
#include <string_view>

#include "core/console.h"
#include "core/outcome.h"
#include "platform/file_system.h"

namespace qv {

// A data file for the host's scripts: its option ("--json") and host path.
struct DataFileTarget {
  std::string_view option;
  std::string_view path;  // empty when not asked for
};

// What the run reads and writes beyond the board's data, skip and
// configuration files (those the file system has read already).
struct OutputTargets {
  std::string_view logPath;     // the mail log, a DOS path
  std::string_view reportPath;  // the report, a DOS path
  std::span<const DataFileTarget> dataFiles;
  std::string_view historyPath;  // a host path; empty for none
  std::string_view postDir;      // a host path; empty for none
};

// Checks the targets of a run that writes anything for the host (a data
// file, a history or a post; a run without them is not checked and stays as
// it always was). Ends the run with Aborted when a history is asked for and
// the log is not a regular file, or a data file is the same host file as
// anything else the run reads or writes (under any name or hard link; a
// character device excepted, which is written into) or is neither a regular
// file nor a character device; with IoError ("Error writing" the path)
// when a data file's directory or the post directory is missing or not
// writable, and ("Error opening" the report) when the report cannot be
// opened or made where it is.
Outcome<void> checkOutputTargets(Console& console, const platform::FileSystem& fs, const OutputTargets& targets);

}  // namespace qv
