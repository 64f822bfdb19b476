// Building the table of message bases the run reports on, from the BOARDS.DAT
// records the skip list does not name and whose type the settings enable.
#pragma once

#include <string_view>

#include "bbs/base_table.h"
#include "bbs/board_records.h"
#include "bbs/skip_list.h"
#include "core/console.h"
#include "core/outcome.h"
#include "platform/file_system.h"

namespace qv {

// Which bases the sysop asked for, and how their names are shown.
struct BaseSelection {
  bool netMail = false;
  bool echoMail = true;
  bool groupMail = false;
  bool stripColor = false;  // colour codes left out of the names
  SkipList skipList;
};

// True when the selection enables the base type.
bool isTypeSelected(const BaseSelection& selection, std::uint8_t baseType);

// Appends the record as a new base unless the skip list names it or its type
// is not enabled.
void addBoard(BaseTable& table, const BaseSelection& selection, const BoardRecord& record, long boardNumber);

// The selected bases of BOARDS.DAT at boardsPath, in file order.
BaseTable readBaseTable(Console& console, const platform::FileSystem& fs, std::string_view boardsPath,
                        const BaseSelection& selection);

// The empty-table test: with no base selected, "Nothing to do!" and an empty
// line end the run with Aborted.
Outcome<void> requireSelectedBases(Console& console, const BaseTable& table);

}  // namespace qv
