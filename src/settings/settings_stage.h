// The settings stage: built-in defaults, then the "@" configuration file,
// then the command-line switches.
#pragma once

#include <span>
#include <string>

#include "core/calendar.h"
#include "core/console.h"
#include "core/outcome.h"
#include "platform/file_system.h"
#include "settings/run_settings.h"

namespace qv {

// Whether the parameters ask for the version line alone: --version, and no
// help (which wins; a "?" inside an extension option is no help). The driver
// answers that before the banner.
bool asksForVersion(std::span<const std::string> params);

// Whether the parameters ask for a view of the traffic history (--show),
// and no help: such a run reads only the history and prints no banner.
bool asksForHistoryView(std::span<const std::string> params);

// Whether a view's parameters name an "@" configuration file, whose POST*
// keys the view takes: the DOS path needs the file system.
bool viewNamesConfigFile(std::span<const std::string> allParams);

// The extension options of a view of the traffic history, and the POST*
// keys of the "@" configuration file when fs is given (read without a
// progress line: the view goes to scripts as it is); the board's other
// parameters play no part in it. An option it does not know, a bad value,
// a view without --history, a range that ends before it starts (counted
// back from today) or a post without the board's address ends the run with
// Aborted; the configuration file's faults as in a report run.
Outcome<ExtensionSettings> readViewSettings(Console& console, const platform::FileSystem* fs,
                                            std::span<const std::string> allParams, const CalendarDay& today);

// The run's settings from the parameters, or the end of the run: HelpShown
// for "?" (or --help / -h), ConfigNotFound or IoError for the configuration
// file, Aborted for a refused combination of switches or an extension option
// it does not know.
Outcome<RunSettings> readRunSettings(Console& console, const platform::FileSystem& fs,
                                     std::span<const std::string> allParams);

}  // namespace qv
