#include "core/messages.h"

#include <string>

namespace qv {

void printBanner(Console& console) {
  console.line();
  console.line(std::string(kProgramVersion) + " - network mail traffic reports for Telegard");
  console.line();
}

bool checkIo(Console& console, bool ok, std::string_view operation, std::string_view fileName) {
  if (ok) return false;
  console.line();
  console.line();
  std::string message = "Error ";
  message.append(operation).append(" ").append(fileName);
  console.line(message);
  console.line();
  return true;
}

void requireIo(Console& console, bool ok, std::string_view operation, std::string_view fileName) {
  if (checkIo(console, ok, operation, fileName)) endRun(ExitCode::IoError);
}

void reportOutOfMemory(Console& console) {
  console.line();
  console.line();
  console.line("Out of memory");
  console.line();
}

void printWriting(Console& console, std::string_view what, std::string_view path) {
  console.line(std::string("Writing ").append(what).append(" to ").append(path).append(". . ."));
}

void printPosted(Console& console, std::string_view packetName, std::string_view dir) {
  console.line(std::string("Posting packet ").append(packetName).append(" to ").append(dir));
}

void printHistoryAdded(Console& console, std::uint64_t lines, std::uint64_t bytes, std::string_view databasePath) {
  console.line("Adding " + std::to_string(lines) + " lines (" + std::to_string(bytes) + " bytes) of the log to " +
               std::string(databasePath));
}

void reportUnexpectedFailure(Console& console, std::string_view what) {
  console.line();
  console.line();
  // In pieces: the failure may have been the memory running short.
  console.write("Unexpected failure");
  if (!what.empty()) {
    console.write(": ");
    console.write(what);
  }
  console.line();
  console.line();
}

Ended refused(Console& console, std::string_view reason, std::string_view typed) {
  console.line(std::string(reason).append(": ").append(typed));
  console.line();
  return {ExitCode::Aborted};
}

Ended badValue(Console& console, std::string_view name, std::string_view typed, std::string_view accepted) {
  console.line(std::string("Bad value for ").append(name).append(": ").append(typed));
  console.line(std::string(name).append(" takes ").append(accepted).append("."));
  console.line();
  return {ExitCode::Aborted};
}

Ended notFound(Console& console, std::string_view fileName, ExitCode code) {
  console.line();
  console.line(std::string("Can't find ").append(fileName));
  console.line();
  return {code};
}

void exitHistoryError(Console& console, std::string_view operation, std::string_view databasePath,
                      std::string_view reason) {
  console.line();
  console.line(std::string("Error ").append(operation).append(" history ").append(databasePath));
  console.line(reason);
  console.line();
  endRun(ExitCode::IoError);
}

Ended outputRefused(Console& console, std::string_view option, std::string_view path, OutputRefusal why) {
  std::string message = "Refusing ";
  message.append(option).append("=").append(path).append(": ");
  message.append(why == OutputRefusal::FileInUse ? "this run reads or writes that file"
                                                 : "not a regular file or a character device");
  console.line(message);
  console.line();
  return {ExitCode::Aborted};
}

Ended historyNeedsRegularLog(Console& console, std::string_view logPath) {
  console.line(std::string("A traffic history needs a regular file as the mail log: ").append(logPath));
  console.line();
  return {ExitCode::Aborted};
}

Ended otherBoardsHistory(Console& console, std::string_view databasePath, std::string_view boardPath) {
  console.line(std::string("The history ").append(databasePath).append(" belongs to the board of ").append(boardPath) +
               ".");
  console.line();
  return {ExitCode::Aborted};
}

}  // namespace qv
