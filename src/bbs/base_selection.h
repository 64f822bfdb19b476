// Building the table of message bases the run reports on, from the BOARDS.DAT
// records the skip list does not name and whose type the settings enable.
#pragma once

#include "app/run_context.h"
#include "bbs/board_records.h"

namespace qv {

// True when the settings enable the record's base type.
bool isTypeSelected(const RunSettings& settings, std::uint8_t baseType);

// Appends the record as a new base unless the skip list names it or its type
// is not enabled. Beyond 255 bases the record is left out and counted in
// leftOut.
void addBoard(RunContext& ctx, const BoardRecord& record, long boardNumber);

// After the BOARDS.DAT progress line has ended: one line saying how many
// selected bases found no room in the table, when any. The run goes on.
void reportLeftOutBases(RunContext& ctx);

// The empty-table test: with no base selected, "Nothing to do!" and an empty
// line end the run with Aborted.
void requireSelectedBases(RunContext& ctx);

}  // namespace qv
