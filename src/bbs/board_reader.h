// Reading the board's own data: STATUS.DAT for the board's name and data
// directory, then BOARDS.DAT record by record. Both are only ever read.
#pragma once

#include <functional>

#include <string_view>

#include "bbs/board_records.h"
#include "core/console.h"
#include "core/outcome.h"
#include "platform/file_system.h"
#include "text/short_text.h"

namespace qv {

// What the run takes from STATUS.DAT.
struct BoardStatus {
  Text255 bbsName;     // the board's name
  Text255 boardsPath;  // BOARDS.DAT in the board's data directory
};

// Reads the first record of STATUS.DAT at statusPath. Ends the run with
// IoError when the file cannot be opened or holds less than one record.
BoardStatus loadStatusRecord(Console& console, const platform::FileSystem& fs, std::string_view statusPath);

// BOARDS.DAT in the data directory, as the data directory is written:
// "\" is put between unless it already ends in one.
Text255 boardsPathOf(std::string_view dataPath);

// Ends the run with BoardsNotFound when boardsPath names no file.
Outcome<void> checkBoardsFile(Console& console, const platform::FileSystem& fs, std::string_view boardsPath);

// Receives each BOARDS.DAT record with its board number: its position in the
// file counted from 0, over records of every type.
using BoardRecordSink = std::function<void(const BoardRecord& record, long boardNumber)>;

// Reads BOARDS.DAT (boardsPath) while bytes are left, handing every record
// on in file order. A size that is not a whole number of records ends the run
// with the reading error after the whole records have been handed on.
void readBoardRecords(Console& console, const platform::FileSystem& fs, std::string_view boardsPath,
                      const BoardRecordSink& sink);

}  // namespace qv
