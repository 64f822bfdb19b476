#include "bbs/board_reader.h"

#include <cstdint>
#include <string>

#include "bbs/file_search.h"
#include "core/messages.h"
#include "platform/host_file.h"

namespace qv {
namespace {

// Left open: the stage ends the line when it has finished, or an error
// message completes it.
void startReading(Console& console, std::string_view path) {
  console.write(std::string("Reading ").append(path).append(" . . ."));
}

}  // namespace

BoardStatus loadStatusRecord(Console& console, const platform::FileSystem& fs, std::string_view statusPath) {
  startReading(console, statusPath);
  // Read-only: the program never writes STATUS.DAT, and a file marked
  // read-only, or owned by the board's own user, must still give a report.
  platform::HostFile file = fs.openRead(statusPath);
  requireIo(console, file.isOpen(), "opening", statusPath);
  std::string buffer(StatusRecord::kSize, '\0');
  requireIo(console, file.readExact(buffer.data(), buffer.size()), "reading", statusPath);
  file.close();  // nothing was written, so a failed close loses nothing
  console.line();

  StatusRecord record = decodeStatusRecord(buffer);
  return {record.systemName, boardsPathOf(record.dataPath)};
}

Text255 boardsPathOf(std::string_view dataPath) {
  Text255 path = dataPath;
  if (path.empty() || path.back() != '\\') path.append("\\");
  path.append("BOARDS.DAT");
  return path;
}

Outcome<void> checkBoardsFile(Console& console, const platform::FileSystem& fs, std::string_view boardsPath) {
  if (searchFile(fs, boardsPath, "").empty()) return notFound(console, boardsPath, ExitCode::BoardsNotFound);
  return {};
}

void readBoardRecords(Console& console, const platform::FileSystem& fs, std::string_view boardsPath,
                      const BoardRecordSink& sink) {
  startReading(console, boardsPath);
  platform::HostFile file = fs.openRead(boardsPath);
  requireIo(console, file.isOpen(), "opening", boardsPath);
  const std::int64_t size = file.size();
  requireIo(console, size >= 0, "reading", boardsPath);

  // The end test counts bytes, not whole records, so a short remainder is
  // read, fails, and is reported rather than silently dropped.
  std::string buffer(BoardRecord::kSize, '\0');
  std::int64_t position = 0;
  long boardNumber = -1;
  while (position < size) {
    requireIo(console, file.readExact(buffer.data(), buffer.size()), "reading", boardsPath);
    position += static_cast<std::int64_t>(BoardRecord::kSize);
    ++boardNumber;
    sink(decodeBoardRecord(buffer), boardNumber);
  }
  requireIo(console, file.close(), "closing", boardsPath);
  console.line();
}

}  // namespace qv
