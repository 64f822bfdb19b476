/*
 * Sorts each board record, as it is read, into reported bases with zero counts or left-out bases
 * with the reason. readBaseTable has readBoardRecords call addBoard once per record, so both lists
 * keep file order. requireSelectedBases belongs after it, since it judges the finished table and
 * looks only at the reported bases.
 */
#include "bbs/base_selection.h"

#include <string>
#include <utility>

#include "bbs/board_reader.h"
#include "bbs/display_name.h"
#include "bbs/skip_file.h"
#include "core/exit_code.h"

namespace qv {

// A type byte other than 1, 2 or 3 matches no setting, so such a base is left out even with all
// three switched on.
bool isTypeSelected(const BaseSelection& selection, std::uint8_t baseType) {
  switch (baseType) {
    case kNetMailBase:
      return selection.netMail;
    case kEchoMailBase:
      return selection.echoMail;
    case kGroupMailBase:
      return selection.groupMail;
    default:
      return false;
  }
}

void addBoard(BaseTable& table, const BaseSelection& selection, const BoardRecord& record, long boardNumber) {
  std::string plainName = stripCaretCodes(stripAtCodes(record.name));
  // The skip test comes first, so a skip entry can name a base of any type.
  const bool skipped = isSkipped(selection.skipList, boardNumber, record.fileName);
  if (skipped || !isTypeSelected(selection, record.baseType)) {
    table.unselected.push_back({record.fileName, boardNumber, skipped, std::move(plainName), record.baseType});
    return;
  }
  BaseEntry entry;
  entry.fileName = record.fileName;
  entry.displayName = makeDisplayName(record.name, selection.stripColor);
  entry.plainName = std::move(plainName);
  // Boards left out still use up numbers: if board 0 is skipped, board 1 becomes entries[0] yet
  // keeps boardNumber 1.
  entry.boardNumber = boardNumber;
  entry.baseType = record.baseType;
  table.entries.push_back(entry);
}

BaseTable readBaseTable(Console& console, const platform::FileSystem& fs, std::string_view boardsPath,
                        const BaseSelection& selection) {
  BaseTable table;
  readBoardRecords(console, fs, boardsPath, [&](const BoardRecord& record, long boardNumber) {
    addBoard(table, selection, record, boardNumber);
  });
  return table;
}

Outcome<void> requireSelectedBases(Console& console, const BaseTable& table) {
  if (!table.entries.empty()) return {};
  console.line("Nothing to do!");
  console.line();
  return Ended{ExitCode::Aborted};
}

}  // namespace qv
