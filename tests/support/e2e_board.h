// A small board on disk for end-to-end runs of the built program. The
// temporary directory is drive C: (QUORVEX_DRIVES), the board lives in
// C:\BBS with its data in C:\BBS\DATA, and runs start in C:\BBS.
//
// Windows has its own drive letters and no drive map: there the board's
// "C:" is the temporary directory's native path (under wine, say,
// C:\users\me\Temp\quorvex-test-123456). The tests still speak of C:\BBS:
// a run's arguments have their C:\ turned into that path, and its output
// and errors have that path turned back into C: (see native and shown).
//
//   E2eBoard board;
//   board.addBase("Fido Sysops", "FIDOSYS", kEchoMail);
//   board.writeLog("----------  Mon 05 Dec 94 ...\r\n  Inbound  (FIDOSYS) - 3 of 3\r\n");
//   ProgramRun run = board.run({"/N"});
//   EXPECT_EQ(run.output, E2eBoard::kBanner + "Reading C:\\BBS\\STATUS.DAT . . .\r\n" ...);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board_files.h"
#include "core/version.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace qv::test {

// The end-to-end suites build their boards' records with the board writer.
using boardgen::boardRecord;
using boardgen::boardRecordRaw;
using boardgen::kEchoMail;
using boardgen::kGroupMail;
using boardgen::kNetMail;
using boardgen::statusRecord;
using boardgen::statusRecordRaw;

class E2eBoard {
 public:
  static inline const std::string kBanner =
      "\r\n" + std::string(kProgramVersion) + " - network mail traffic reports for Telegard\r\n\r\n";
  // The report's last two lines.
  static inline const std::string kClosing =
      "Report compiled by:  " + std::string(kProgramVersion) + "\r\n" + std::string(79, '=') + "\r\n";

  explicit E2eBoard(const std::string& systemName = "Test Board");

  // Appends a BOARDS.DAT record and rewrites the file.
  void addBase(std::string_view name, std::string_view fileName, std::uint8_t baseType);
  // Replaces BOARDS.DAT with raw bytes.
  void writeBoards(std::string_view bytes);
  void writeLog(std::string_view text);  // C:\BBS\TELEMAIL.LOG

  // Runs quorvex in C:\BBS (or the given directory below C:\) with the board's drive map.
  ProgramRun run(const std::vector<std::string>& args, bool unprivileged = false, std::string_view cwd = "BBS") const;
  // The same with every option open; cwd and the drive map are filled in.
  ProgramRun run(const std::vector<std::string>& args, ProgramOptions options, std::string_view cwd = "BBS") const;

  // text with the board's drive C:\ or C:/ (either case) given as the host
  // sees it: unchanged on POSIX, the temporary directory's path on Windows.
  std::string native(std::string_view text) const;
  // A STATUS.DAT record whose data path is on the board's drive C: with
  // that path given as native gives it (when it still fits the field).
  std::string nativeStatus(std::string_view record) const;
  // text with the temporary directory's path (either case) shown as the
  // board's drive C:, on Windows; unchanged on POSIX.
  std::string shown(std::string_view text) const;

  // The report file C:\BBS\QUOR.VEX as bytes ("<missing>" when absent).
  std::string report() const { return dir.read("BBS/QUOR.VEX"); }

  TempDir dir;
  std::string moreDrives;  // added to the drive map, e.g. ";D=/dev" (POSIX only)

 private:
  std::string boards_;
};

}  // namespace qv::test
