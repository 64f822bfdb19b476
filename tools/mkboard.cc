// mkboard: writes a board's STATUS.DAT and BOARDS.DAT from a plain-text
// description, so example boards and test fixtures never hold hand-made bytes.
//
// Description lines ('|' separates fields; ';' starts a comment line):
//   status|<dataPath>|<system name>       STATUS.DAT (one record)
//   board|<type>|<file name>|<base name>  one BOARDS.DAT record, in order;
//                                         type 1 NetMail, 2 EchoMail, 3 GroupMail
//
// Usage: mkboard DESCRIPTION STATUSDIR BOARDSDIR
//   writes STATUSDIR/STATUS.DAT and BOARDSDIR/BOARDS.DAT (host directories).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board_files.h"

namespace {

std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '|')) fields.push_back(field);
  return fields;
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: mkboard DESCRIPTION STATUSDIR BOARDSDIR\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "mkboard: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string status, boards;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    std::vector<std::string> f = splitFields(line);
    if (f.size() == 3 && f[0] == "status") {
      status = qv::boardgen::statusRecord(f[1], f[2]);
    } else if (f.size() == 4 && f[0] == "board") {
      boards += qv::boardgen::boardRecord(f[3], f[2], static_cast<std::uint8_t>(std::stoi(f[1])));
    } else {
      std::cerr << "mkboard: " << argv[1] << ":" << lineNumber << ": not a status or board line\n";
      return 1;
    }
  }
  if (status.empty()) {
    std::cerr << "mkboard: no status line in " << argv[1] << "\n";
    return 1;
  }
  if (!writeFile(std::filesystem::path(argv[2]) / "STATUS.DAT", status) ||
      !writeFile(std::filesystem::path(argv[3]) / "BOARDS.DAT", boards)) {
    std::cerr << "mkboard: cannot write the board files\n";
    return 1;
  }
  return 0;
}
