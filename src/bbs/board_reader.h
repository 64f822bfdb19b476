// Reading the board's own data: STATUS.DAT for the board's name and data
// directory, then BOARDS.DAT record by record. Both are only ever read.
#pragma once

#include <functional>

#include "app/run_context.h"
#include "bbs/board_records.h"

namespace qv {

// Reads the first record of STATUS.DAT (statusPath) and sets bbsName and
// boardsPath. Ends the run with IoError when the file cannot be opened or
// holds less than one record.
void loadStatusRecord(RunContext& ctx);

// BOARDS.DAT in the data directory, as the data directory is written:
// "\" is put between unless it already ends in one.
Text255 boardsPathOf(std::string_view dataPath);

// Ends the run with BoardsNotFound when boardsPath names no file.
void checkBoardsFile(RunContext& ctx);

// Receives each BOARDS.DAT record with its board number: its position in the
// file counted from 0, over records of every type.
using BoardRecordSink = std::function<void(const BoardRecord& record, long boardNumber)>;

// Reads BOARDS.DAT (boardsPath) while bytes are left, handing every record
// on in file order. A size that is not a whole number of records ends the run
// with the reading error after the whole records have been handed on.
void readBoardRecords(RunContext& ctx, const BoardRecordSink& sink);

// The same, building the base table with addBoard.
void readBoardRecords(RunContext& ctx);

}  // namespace qv
