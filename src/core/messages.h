// The console messages every stage shares.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/console.h"
#include "core/exit_code.h"
#include "core/outcome.h"
#include "core/version.h"

namespace qv {

// An empty line, the banner line and another empty line.
void printBanner(Console& console);

// After a file operation: when it failed (ok false), prints the I/O error
// message "Error <operation> <fileName>" between empty lines and answers
// true; the caller then closes the file and ends the run with IoError. True
// means "failed, and said so", so a call reads as the test of the failure
// branch: if (checkIo(...)) { close; end }.
bool checkIo(Console& console, bool ok, std::string_view operation, std::string_view fileName);

// checkIo, then ends the run with IoError when the operation failed.
void requireIo(Console& console, bool ok, std::string_view operation, std::string_view fileName);

// The run found no memory for what it needed: the message between empty
// lines, written without asking for more.
void reportOutOfMemory(Console& console);

// The lines of the files a run writes, each where its file is written: the
// report always, the others only when an option asks for them, so a run
// without one prints what it always did.
// "Writing <what> to <path>. . ." before the file is written.
void printWriting(Console& console, std::string_view what, std::string_view path);
inline constexpr std::string_view kReportFile = "report";
inline constexpr std::string_view kJsonData = "JSON data";
inline constexpr std::string_view kCsvData = "CSV data";
inline constexpr std::string_view kTrafficPage = "traffic page";
// "Posting packet <name> to <dir>" once the packet is in the directory.
void printPosted(Console& console, std::string_view packetName, std::string_view dir);
// "Adding <lines> lines (<bytes> bytes) of the log to <databasePath>" once
// the history has committed them.
void printHistoryAdded(Console& console, std::uint64_t lines, std::uint64_t bytes, std::string_view databasePath);

// Something nobody planned for ended the run (a fault in this program, not
// in the board's files): "Unexpected failure", with what it said after a
// colon when it said anything, between empty lines.
void reportUnexpectedFailure(Console& console, std::string_view what);

// The reasons a command line is refused, each shown in front of the text it
// refuses.
inline constexpr std::string_view kUnknownOption = "Unknown option";
inline constexpr std::string_view kViewOptionWithoutView = "Only a view of the history (--show) takes this option";
inline constexpr std::string_view kPostOptionWithoutPost = "Only a post (--post) takes this option";
inline constexpr std::string_view kRangeReversed = "The range ends before it starts";
// Follows "--show=VIEW".
inline constexpr std::string_view kNotTakenByTheView = " does not take this option";

// Refuses what was typed: "<reason>: <typed>" and an empty line; the run
// ends with Aborted.
Ended refused(Console& console, std::string_view reason, std::string_view typed);

// A value an option or a configuration key cannot take: "Bad value for
// <name>: <typed>", "<name> takes <accepted>." and an empty line; the run
// ends with Aborted.
Ended badValue(Console& console, std::string_view name, std::string_view typed, std::string_view accepted);

// Prints "Can't find <fileName>": the run ends with code.
Ended notFound(Console& console, std::string_view fileName, ExitCode code);

// The traffic history (a database on the host) failed: "Error <operation>
// history <databasePath>", the database engine's reason on the next line,
// and the end of the run with IoError.
[[noreturn]] void exitHistoryError(Console& console, std::string_view operation, std::string_view databasePath,
                                   std::string_view reason);

// Why a file the run would make for the host is not made.
enum class OutputRefusal {
  FileInUse,  // it is a file the run reads or writes (or another output)
  NotAFile,   // neither a regular file nor a character device
};

// Prints "Refusing <option>=<path>: " and the reason and an empty line: the
// run ends with Aborted, before anything was written.
Ended outputRefused(Console& console, std::string_view option, std::string_view path, OutputRefusal why);

// A traffic history is asked for while the mail log is a pipe or a device:
// "A traffic history needs a regular file as the mail log: <logPath>", an
// empty line: the run ends with Aborted, before the log is read.
Ended historyNeedsRegularLog(Console& console, std::string_view logPath);

// The traffic history belongs to another board: "The history <databasePath>
// belongs to the board of <boardPath>.": the run ends with Aborted.
Ended otherBoardsHistory(Console& console, std::string_view databasePath, std::string_view boardPath);

}  // namespace qv
