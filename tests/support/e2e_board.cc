#include "support/e2e_board.h"

#include <sys/stat.h>

namespace qv::test {

E2eBoard::E2eBoard(const std::string& systemName) {
  dir.write("BBS/STATUS.DAT", statusRecord("C:\\BBS\\DATA", systemName));
  dir.write("BBS/DATA/BOARDS.DAT", "");
  // The unprivileged user must be able to reach the board.
  ::chmod(dir.path().c_str(), 0755);
}

void E2eBoard::addBase(std::string_view name, std::string_view fileName, std::uint8_t baseType) {
  boards_ += boardRecord(name, fileName, baseType);
  dir.write("BBS/DATA/BOARDS.DAT", boards_);
}

void E2eBoard::writeBoards(std::string_view bytes) {
  boards_ = std::string(bytes);
  dir.write("BBS/DATA/BOARDS.DAT", boards_);
}

void E2eBoard::writeLog(std::string_view text) { dir.write("BBS/TELEMAIL.LOG", text); }

ProgramRun E2eBoard::run(const std::vector<std::string>& args, bool unprivileged, std::string_view cwd) const {
  ProgramOptions options;
  options.unprivileged = unprivileged;
  return run(args, options, cwd);
}

ProgramRun E2eBoard::run(const std::vector<std::string>& args, ProgramOptions options, std::string_view cwd) const {
  options.cwd = dir.at(cwd);
  options.env.push_back("QUORVEX_DRIVES=C=" + dir.path() + moreDrives);
  // What a run keeps for the user's later runs stays with the board.
  options.env.push_back("XDG_STATE_HOME=" + dir.at("STATE"));
  return runProgram(args, options);
}

}  // namespace qv::test
