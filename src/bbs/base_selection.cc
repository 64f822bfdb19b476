#include "bbs/base_selection.h"

#include <string>

#include "app/exit_code.h"
#include "bbs/display_name.h"
#include "bbs/skip_file.h"

namespace qv {

bool isTypeSelected(const RunSettings& settings, std::uint8_t baseType) {
  switch (baseType) {
    case kNetMailBase:
      return settings.doNetMail;
    case kEchoMailBase:
      return settings.doEchoMail;
    case kGroupMailBase:
      return settings.doGroupMail;
    default:
      return false;
  }
}

void addBoard(RunContext& ctx, const BoardRecord& record, long boardNumber) {
  // The skip test comes first, so a skip entry can name a base of any type.
  if (isSkipped(ctx.skipList, boardNumber, record.fileName)) return;
  if (!isTypeSelected(ctx.settings, record.baseType)) return;
  BaseTable& table = ctx.bases;
  if (table.entries.size() >= BaseTable::kMaxEntries) {
    ++table.leftOut;
    return;
  }
  BaseEntry entry;
  entry.fileName = record.fileName;
  entry.displayName = makeDisplayName(record.name, ctx.settings.stripColor);
  table.entries.push_back(entry);
}

void reportLeftOutBases(RunContext& ctx) {
  if (ctx.bases.leftOut == 0) return;
  ctx.console.line("Too many message bases: " + std::to_string(ctx.bases.leftOut) + " left out of the report.");
}

void requireSelectedBases(RunContext& ctx) {
  if (!ctx.bases.entries.empty()) return;
  ctx.console.line("Nothing to do!");
  ctx.console.line();
  endRun(ExitCode::Aborted);
}

}  // namespace qv
