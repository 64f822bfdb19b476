// The settings stage: built-in defaults, then the "@" configuration file,
// then the command-line switches.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/console.h"
#include "core/outcome.h"
#include "platform/file_system.h"
#include "settings/run_settings.h"
#include "text/short_text.h"

namespace qv {

// What a command line asks for, read once; the stages below take their
// parts from it.
struct CommandLine {
  enum class Kind {
    Version,  // the version line alone, before the banner: --version
    View,     // a view of the traffic history (--show): no banner, only the history read
    Run,      // a report run (or its help)
  };
  Kind kind = Kind::Run;
  std::span<const std::string> all;  // every parameter, the extension options included
  std::vector<std::string> board;    // the board's own: the extension options taken out
  Text255 text;                      // the board's, each after a blank; what lies beyond 255 is not seen
  // "?" (or --help / -h) among the board's: it wins over --version and
  // --show (a "?" inside an extension option is no help).
  bool help = false;
};
CommandLine readCommandLine(std::span<const std::string> params);

// Whether a view's parameters name an "@" configuration file, whose POST*
// keys the view takes: the DOS path needs the file system.
bool viewNamesConfigFile(const CommandLine& line);

// The extension options of a view of the traffic history, and the POST*
// keys of the "@" configuration file when fs is given (read without a
// progress line: the view goes to scripts as it is); the board's other
// parameters play no part in it. An option it does not know, a bad value,
// a view without --history, a range that ends before it starts (counted
// back from today) or a post without the board's address ends the run with
// Aborted; the configuration file's faults as in a report run.
Outcome<ExtensionSettings> readViewSettings(Console& console, const platform::FileSystem* fs, const CommandLine& line,
                                            const CalendarDay& today);

// The run's settings from the parameters, or the end of the run: HelpShown
// for "?" (or --help / -h), ConfigNotFound or IoError for the configuration
// file, Aborted for a refused combination of switches or an extension option
// it does not know.
Outcome<RunSettings> readRunSettings(Console& console, const platform::FileSystem& fs, const CommandLine& line);

}  // namespace qv
