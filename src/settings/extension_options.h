// The options this program has beyond the board's own switches, written GNU
// style: "--name=value" or "--flag". They are taken out of the parameters
// before the switches are read, so a path inside one never sets a switch and
// a "?" in one never shows the help. Their paths are host paths: they serve
// the host's scripts, web servers and tossers, not the board.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"
#include "core/outcome.h"
#include "fidonet/post_settings.h"
#include "settings/history_view_settings.h"

namespace qv {

struct ExtensionSettings {
  std::string jsonPath;        // --json=FILE: the run's traffic as one JSON document
  std::string csvPath;         // --csv=FILE: a row per day and base with traffic
  std::string htmlPath;        // --html=FILE: a page with the run's table and charts
  fidonet::PostSettings post;  // --post and --post-*
  std::string historyPath;     // --history=FILE: the traffic ledger, a database
  HistoryViewSettings view;    // --show and its options: a look at the ledger
  // The options the command line gave, one bit an option: the configuration
  // file's keys change only the others.
  std::uint32_t givenOptions = 0;

  // True when the scan must keep the counts of each day.
  bool wantsDays() const { return !jsonPath.empty() || !csvPath.empty() || !htmlPath.empty(); }
};

// Takes the extension options among the parameters into settings. Every
// parameter that starts with "-" is an option, but for --help, --version and
// -h (any case), which stay the board's words. An option this program does
// not know, or a value it cannot take, ends the run with Aborted after
// "Unknown option: " or "Bad value for --name: " and the parameter (and what
// the option takes); so does a view option without --show, one the view
// asked for does not use, or a data file (--json, --csv, --html) given to
// a view.
Outcome<void> takeExtensionOptions(Console& console, std::span<const std::string> params, ExtensionSettings& settings);

// A configuration file's KEY=value line for an extension option (value as
// written, blanks around it dropped): false when key is none of theirs. A
// key whose option the command line gave changes nothing; a value it cannot
// take ends the run with Aborted after "Bad value for KEY: " and the value.
Outcome<bool> applyExtensionKey(Console& console, std::string_view key, std::string_view value,
                                ExtensionSettings& settings);

// The checks that need every option and key read: a --post-* option needs
// --post (or POSTDIR), and --post needs the board's address. A failed one
// ends the run with Aborted.
Outcome<void> checkExtensionSettings(Console& console, std::span<const std::string> params,
                                     const ExtensionSettings& settings);

// A view's range must not end before it starts (--since after --until, the
// days counted back from today); such a range ends the run with Aborted.
Outcome<void> checkViewRange(Console& console, const HistoryViewSettings& view, const CalendarDay& today);

// The parameters without the extension options this program knows,
// unchecked: what the board's own words are, and any unknown option, whose
// "?" still asks for the help.
std::vector<std::string> boardParameters(std::span<const std::string> params);

// One console line an entry, after the board's own help, for --help.
void printExtensionHelp(Console& console);

}  // namespace qv
