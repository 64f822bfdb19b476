// The console messages every stage shares.
#pragma once

#include <string_view>

#include "core/console.h"
#include "core/exit_code.h"
#include "core/version.h"

namespace qv {

// An empty line, the banner line and another empty line.
void printBanner(Console& console);

// After a file operation: when it failed (ok false), prints the I/O error
// message "Error <operation> <fileName>" between empty lines and answers
// true; the caller then closes the file and ends the run with IoError.
bool checkIo(Console& console, bool ok, std::string_view operation, std::string_view fileName);

// checkIo, then ends the run with IoError when the operation failed.
void requireIo(Console& console, bool ok, std::string_view operation, std::string_view fileName);

// The run found no memory for what it needed: the message between empty
// lines, written without asking for more.
void reportOutOfMemory(Console& console);

// Prints "Can't find <fileName>" and ends the run with code.
[[noreturn]] void exitNotFound(Console& console, std::string_view fileName, ExitCode code);

// The traffic history (a database on the host) failed: "Error <operation>
// history <databasePath>", the database engine's reason on the next line,
// and the end of the run with IoError.
[[noreturn]] void exitHistoryError(Console& console, std::string_view operation, std::string_view databasePath,
                                   std::string_view reason);

// The traffic history belongs to another board: "The history <databasePath>
// belongs to the board of <boardPath>." and the end of the run with Aborted.
[[noreturn]] void exitOtherBoardsHistory(Console& console, std::string_view databasePath, std::string_view boardPath);

}  // namespace qv
