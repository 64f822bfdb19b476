#include "bbs/board_reader.h"

#include <cstdint>
#include <string>

#include "app/messages.h"
#include "bbs/base_selection.h"
#include "bbs/file_search.h"
#include "platform/host_file.h"

namespace qv {
namespace {

// Left open: the stage ends the line when it has finished, or an error
// message completes it.
void startReading(Console& console, std::string_view path) {
  console.write(std::string("Reading ").append(path).append(" . . ."));
}

}  // namespace

void loadStatusRecord(RunContext& ctx) {
  const Text255& path = ctx.settings.statusPath;
  startReading(ctx.console, path);
  // Read-only: the program never writes STATUS.DAT, and a file marked
  // read-only, or owned by the board's own user, must still give a report.
  platform::HostFile file = ctx.fs.openRead(path);
  requireIo(ctx.console, file.isOpen(), "opening", path);
  std::string buffer(StatusRecord::kSize, '\0');
  requireIo(ctx.console, file.readExact(buffer.data(), buffer.size()), "reading", path);
  file.close();  // nothing was written, so a failed close loses nothing
  ctx.console.line();

  StatusRecord record = decodeStatusRecord(buffer);
  ctx.bbsName = record.systemName;
  ctx.boardsPath = boardsPathOf(record.dataPath);
}

Text255 boardsPathOf(std::string_view dataPath) {
  Text255 path = dataPath;
  if (path.empty() || path.back() != '\\') path.append("\\");
  path.append("BOARDS.DAT");
  return path;
}

void checkBoardsFile(RunContext& ctx) {
  if (searchFile(ctx.fs, ctx.boardsPath, "").empty()) {
    exitNotFound(ctx.console, ctx.boardsPath, ExitCode::BoardsNotFound);
  }
}

void readBoardRecords(RunContext& ctx, const BoardRecordSink& sink) {
  const Text255& path = ctx.boardsPath;
  startReading(ctx.console, path);
  platform::HostFile file = ctx.fs.openRead(path);
  requireIo(ctx.console, file.isOpen(), "opening", path);
  const std::int64_t size = file.size();
  requireIo(ctx.console, size >= 0, "reading", path);

  // The end test counts bytes, not whole records, so a short remainder is
  // read, fails, and is reported rather than silently dropped.
  std::string buffer(BoardRecord::kSize, '\0');
  std::int64_t position = 0;
  long boardNumber = -1;
  while (position < size) {
    requireIo(ctx.console, file.readExact(buffer.data(), buffer.size()), "reading", path);
    position += static_cast<std::int64_t>(BoardRecord::kSize);
    ++boardNumber;
    sink(decodeBoardRecord(buffer), boardNumber);
  }
  requireIo(ctx.console, file.close(), "closing", path);
  ctx.console.line();
}

void readBoardRecords(RunContext& ctx) {
  readBoardRecords(ctx, [&ctx](const BoardRecord& record, long boardNumber) { addBoard(ctx, record, boardNumber); });
}

}  // namespace qv
