#include "support/e2e_board.h"

#include <sys/stat.h>

#include <cctype>
#include <string>

namespace qv::test {

#ifdef _WIN32
namespace {

// Where text holds what (ASCII letters in either case), from start on.
std::size_t findFolded(std::string_view text, std::string_view what, std::size_t start) {
  for (std::size_t at = start; at + what.size() <= text.size(); ++at) {
    bool same = true;
    for (std::size_t i = 0; i < what.size() && same; ++i) {
      same =
          std::toupper(static_cast<unsigned char>(text[at + i])) == std::toupper(static_cast<unsigned char>(what[i]));
    }
    if (same) return at;
  }
  return std::string_view::npos;
}

// text with every from (either case) replaced by to.
std::string replaceFolded(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t done = 0;
  for (std::size_t at = findFolded(text, from, 0); at != std::string_view::npos; at = findFolded(text, from, done)) {
    out.append(text.substr(done, at - done)).append(to);
    done = at + from.size();
  }
  return out.append(text.substr(done));
}

}  // namespace
#endif

E2eBoard::E2eBoard(const std::string& systemName) {
  dir.write("BBS/STATUS.DAT", statusRecord(native("C:\\BBS\\DATA"), systemName));
  dir.write("BBS/DATA/BOARDS.DAT", "");
#ifndef _WIN32
  // The unprivileged user must be able to reach the board.
  ::chmod(dir.path().c_str(), 0755);
#endif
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

std::string E2eBoard::nativeStatus(std::string_view record) const {
  // The data path: a length byte, then up to 255 characters.
  std::string out(record);
  if (out.empty()) return out;
  const std::size_t length = static_cast<unsigned char>(out[0]);
  if (out.size() < 1 + length) return out;
  const std::string path = native(out.substr(1, length));
  if (path.size() > 255 || out.size() < 1 + path.size()) return out;
  out[0] = static_cast<char>(path.size());
  out.replace(1, path.size(), path);
  return out;
}

#ifdef _WIN32
std::string E2eBoard::native(std::string_view text) const {
  return replaceFolded(replaceFolded(text, "C:\\", dir.path() + "\\"), "C:/", dir.path() + "/");
}
std::string E2eBoard::shown(std::string_view text) const { return replaceFolded(text, dir.path(), "C:"); }
#else
std::string E2eBoard::native(std::string_view text) const { return std::string(text); }
std::string E2eBoard::shown(std::string_view text) const { return std::string(text); }
#endif

ProgramRun E2eBoard::run(const std::vector<std::string>& args, bool unprivileged, std::string_view cwd) const {
  ProgramOptions options;
  options.unprivileged = unprivileged;
  return run(args, options, cwd);
}

ProgramRun E2eBoard::run(const std::vector<std::string>& args, ProgramOptions options, std::string_view cwd) const {
  options.cwd = dir.at(cwd);
  // What a run keeps for the user's later runs stays with the board.
  options.env.push_back("XDG_STATE_HOME=" + dir.at("STATE"));
#ifdef _WIN32
  // An argument that already names a host path in the temporary directory
  // (a --html= or --history= file, of this board or another) stays as it
  // is; the others' C:\ is the board's.
  const std::string temporary = dir.path().substr(0, dir.path().find_last_of("\\/"));
  std::vector<std::string> hostArgs;
  for (const std::string& arg : args) {
    hostArgs.push_back(findFolded(arg, temporary, 0) != std::string_view::npos ? arg : native(arg));
  }
  ProgramRun run = runProgram(hostArgs, options);
  run.output = shown(run.output);
  run.errors = shown(run.errors);
  return run;
#else
  options.env.push_back("QUORVEX_DRIVES=C=" + dir.path() + moreDrives);
  return runProgram(args, options);
#endif
}

}  // namespace qv::test
