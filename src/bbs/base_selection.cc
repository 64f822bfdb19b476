#include "bbs/base_selection.h"

#include <string>

#include "bbs/board_reader.h"
#include "bbs/display_name.h"
#include "bbs/skip_file.h"
#include "core/exit_code.h"

namespace qv {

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
  // The skip test comes first, so a skip entry can name a base of any type.
  if (isSkipped(selection.skipList, boardNumber, record.fileName)) {
    table.unselected.push_back({record.fileName, boardNumber, true});
    return;
  }
  if (!isTypeSelected(selection, record.baseType)) {
    table.unselected.push_back({record.fileName, boardNumber, false});
    return;
  }
  BaseEntry entry;
  entry.fileName = record.fileName;
  entry.displayName = makeDisplayName(record.name, selection.stripColor);
  entry.plainName = stripCaretCodes(stripAtCodes(record.name));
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
