// A sweep of damaged boards, logs, skip files and configuration files run end
// to end: random bytes, NUL bytes, a 10 MB line, Ctrl-Z in the first byte,
// hundreds of skip entries and BOARDS.DAT records, names full of colour codes
// and length bytes of 255. Whatever the input, a run ends with one of its
// codes and the message that belongs to it, never with a signal, and writes
// nothing but its report.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/dir_snapshot.h"
#include "support/e2e_board.h"

namespace qv::test {
namespace {

const std::string& kClosing = E2eBoard::kClosing;

// A board as files; an empty skip or config text means no such file.
struct Damage {
  std::string what;
  std::string status;
  std::string boards;
  std::string log;
  std::optional<std::string> skip;
  std::optional<std::string> config;
  std::vector<std::string> args;
  int code = -1;          // the expected code, -1 when any may do
  std::string reportHas;  // a text the report must hold (code 0)
  std::string outputHas;  // a text the console must show
};

std::string goodStatus() { return statusRecord("C:\\BBS\\DATA", "Damaged Goods BBS"); }

std::string goodBoards() {
  return boardRecord("Fido Sysops", "FIDOSYS", kEchoMail) + boardRecord("NetMail", "NETMAIL", kNetMail) +
         boardRecord("C Programmers", "C_ECHO", kEchoMail);
}

const std::string kGoodLog =
    "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n"
    "  Inbound  (FIDOSYS) - 12 of 12 messages tossed\r\n"
    "  Outbound (C_ECHO): 3 of 3 messages exported\r\n";

// A literal's bytes, NUL bytes included.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

Damage plain(std::string what) {
  return {std::move(what), goodStatus(), goodBoards(), kGoodLog, {}, {}, {}, -1, {}, {}};
}

std::string randomBytes(std::mt19937& rng, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
  return bytes;
}

// Lines made of the pieces the log grammar looks for, in random order and
// spacing, so damage reaches the header and traffic rules and not just the
// line reader.
std::string grammarSoup(std::mt19937& rng, int lines) {
  static const std::vector<std::string> pieces = {"----------", "(",       ")",        ") -",   "):",
                                                  " of ",       "Inbound", "Outbound", "Purge", "FIDOSYS",
                                                  "C_ECHO",     "Dec",     "Jan",      " 05 ",  "94",
                                                  "65535",      "99999",   "-7",       "+3",    " ",
                                                  "\t",         "\r",      "\n",       "\x1a",  std::string(1, '\0')};
  std::string text;
  for (int i = 0; i < lines; ++i) {
    int count = static_cast<int>(rng() % 12);
    for (int j = 0; j < count; ++j) text += pieces[rng() % pieces.size()];
    if (rng() % 4 == 0) text += std::string(rng() % 300, 'x');
    text += "\r\n";
  }
  return text;
}

std::vector<Damage> damagedBoards() {
  std::vector<Damage> cases;
  std::mt19937 rng(19941205);

  for (std::size_t i = 0; i < 4; ++i) {
    std::string n = " #" + std::to_string(i);
    Damage d = plain("random STATUS.DAT" + n);
    d.status = randomBytes(rng, 5666 + i);
    cases.push_back(d);
    d = plain("random BOARDS.DAT" + n);
    d.boards = randomBytes(rng, 223 * (i + 1) + (i % 2) * 17);
    d.args = {"/N", "/G"};
    cases.push_back(d);
    d = plain("random log" + n);
    d.log = randomBytes(rng, 20000);
    cases.push_back(d);
    d = plain("log of grammar pieces" + n);
    d.log = kGoodLog + grammarSoup(rng, 400);
    d.args = {i % 2 ? "/F:12/05/94" : "/T:12/31/94"};
    cases.push_back(d);
    d = plain("random skip file" + n);
    d.skip = randomBytes(rng, 3000);
    cases.push_back(d);
    d = plain("random configuration file" + n);
    d.config = randomBytes(rng, 3000);
    cases.push_back(d);
  }

  const std::string nuls(4096, '\0');
  Damage d = plain("STATUS.DAT of NUL bytes");  // no data path: BOARDS.DAT in the root, not there
  d.status = std::string(5666, '\0');
  d.code = 5;
  cases.push_back(d);
  d = plain("BOARDS.DAT of NUL bytes");  // three records of type 0
  d.boards = std::string(std::size_t{3} * 223, '\0');
  d.code = 7;
  d.outputHas = "Nothing to do!";
  cases.push_back(d);
  d = plain("log of NUL bytes");
  d.log = nuls;
  d.code = 7;
  cases.push_back(d);
  d = plain("NUL bytes inside the log's lines");
  d.log = kGoodLog + bytes("  Inbound  (FIDOSYS) - 4 of 4\0\0\0\r\n\0\0(C_ECHO) Inbound ) - 9 of\r\n");
  d.code = 0;
  d.reportHas = "         16          0\r\n";
  cases.push_back(d);
  d = plain("skip file of NUL bytes");
  d.skip = nuls;
  cases.push_back(d);
  d = plain("configuration file of NUL bytes");
  d.config = nuls;
  cases.push_back(d);

  const std::string huge(std::size_t{10} * 1024 * 1024, 'x');
  d = plain("log with a 10 MB line");
  d.log = kGoodLog + "  Inbound  (FIDOSYS) - 7 of 7 " + huge + "\r\n  Inbound  (FIDOSYS) - 1 of 1\r\n";
  d.code = 0;
  d.reportHas = "         20          0\r\n";
  cases.push_back(d);
  d = plain("skip file with a 10 MB line");
  d.skip = "C_ECHO  ;" + huge + "\r\nFIDOSYS\r\n";
  d.args = {"/N"};
  d.code = 0;
  d.outputHas = "Done:  Processed 1 bases.";  // both echo areas skipped, the line after the long one read
  cases.push_back(d);
  d = plain("configuration file with a 10 MB line");
  d.config = "DONETMAIL=YES" + huge + "\r\nDOGROUPMAIL=YES\r\n";
  d.code = 0;
  d.outputHas = "Done:  Processed 2 bases.";  // the long line's value is no "YES"
  cases.push_back(d);

  for (const char* file : {"STATUS.DAT", "BOARDS.DAT", "log", "skip file", "configuration file"}) {
    d = plain(std::string("Ctrl-Z in the first byte of the ") + file);
    std::string name = file;
    if (name == "STATUS.DAT") d.status[0] = '\x1a';
    if (name == "BOARDS.DAT") d.boards[0] = '\x1a';
    if (name == "log") {
      d.log = "\x1a" + kGoodLog;
      d.code = 7;
      d.outputHas = "Start date 0/0/0 not found.";
    }
    if (name == "skip file") d.skip = std::string("\x1a") + "FIDOSYS\r\n";
    if (name == "configuration file") d.config = std::string("\x1a") + "DOECHOMAIL=NO\r\n";
    cases.push_back(d);
  }

  std::string skip300, boards300;
  for (int i = 1; i <= 300; ++i) {
    std::string name = "SKIP" + std::to_string(1000 + i).substr(1);
    skip300 += name + "\r\n";
    boards300 += boardRecord("Base " + name, name, kEchoMail);
  }
  d = plain("300 skip entries");
  d.boards = goodBoards() + boardRecord("Late", "SKIP256", kEchoMail);
  d.skip = skip300;
  d.code = 0;
  d.outputHas = "Done:  Processed 2 bases.";  // every entry applies: Late (the 256th) is skipped
  cases.push_back(d);
  d = plain("300 BOARDS.DAT records");
  d.boards = boards300;
  d.code = 0;
  d.outputHas = "Done:  Processed 300 bases.";  // every selected base is reported
  cases.push_back(d);
  d = plain("300 BOARDS.DAT records and 300 skip entries");
  d.boards = boards300 + goodBoards();
  d.skip = skip300;
  d.code = 0;
  d.outputHas = "Done:  Processed 2 bases.";
  cases.push_back(d);

  const std::string carets = "^1^2^3^4^5^6^7^8^9^0^1^2^3^4^5^6^7^8^9^0";
  const std::string codes = "@X^\x03\x03^@@^^ \x03@";
  for (bool strip : {false, true}) {
    d = plain(std::string("names full of colour codes") + (strip ? " /S" : ""));
    d.status = statusRecord("C:\\BBS\\DATA", carets + "@@" + codes + std::string(180, '^'));
    d.boards = boardRecord(carets, "FIDOSYS", kEchoMail) + boardRecord(std::string(40, '@'), "C_ECHO", kEchoMail) +
               boardRecord(codes + codes + codes, "^1@X\x03", kEchoMail) + boardRecord("Ends in ^", "NET", kEchoMail);
    if (strip) d.args = {"/S"};
    d.code = 0;
    cases.push_back(d);
  }

  d = plain("length bytes of 255 in BOARDS.DAT");
  d.boards = boardRecordRaw(255, "Fido Sysops", 255, "FIDOSYS", kEchoMail) +
             boardRecordRaw(255, std::string(40, 'N'), 255, std::string(8, 'F'), kEchoMail);
  d.code = 0;
  cases.push_back(d);
  d = plain("length bytes of 255 in STATUS.DAT's name");
  d.status = statusRecordRaw(11, "C:\\BBS\\DATA", 255, "Long Name");
  d.code = 0;
  cases.push_back(d);
  d = plain("length bytes of 255 in STATUS.DAT's data path");
  d.status = statusRecordRaw(255, "C:\\BBS\\DATA", 255, "Long Name");
  d.code = 5;
  cases.push_back(d);
  return cases;
}

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Whether the console ends with the message that belongs to the code: its
// last line, followed by an empty line (the help alone ends on its text).
bool endsWithItsMessage(std::string_view out, int code) {
  if (code == 1) return endsWith(out, "Case is ignored.  Parameters *MUST* be separated by a SPACE.\r\n");
  if (!endsWith(out, "\r\n\r\n")) return false;
  std::string_view rest = out.substr(0, out.size() - 4);
  std::size_t cut = rest.rfind("\r\n");
  std::string_view last = cut == std::string_view::npos ? rest : rest.substr(cut + 2);
  std::string_view before = cut == std::string_view::npos ? std::string_view{} : rest.substr(0, cut + 2);
  switch (code) {
    case 0: {
      if (!startsWith(last, "Done:  Processed ") || !endsWith(last, " bases.")) return false;
      std::string_view n = last.substr(17, last.size() - 17 - 7);
      return !n.empty() && n.find_first_not_of("0123456789") == std::string_view::npos;
    }
    case 2:
      return last == "Can't find STATUS.DAT" && endsWith(before, "\r\n\r\n");
    case 3:
    case 4:
    case 5:
      return startsWith(last, "Can't find ") && endsWith(before, "\r\n\r\n");
    case 6:
      for (const char* op : {"opening ", "reading ", "writing ", "closing ", "erasing "}) {
        if (startsWith(last, std::string("Error ") + op) && endsWith(before, "\r\n\r\n")) return true;
      }
      return false;
    case 7:
      return last == "Nothing to do!" || last == "You can not disable generation of all 3 reports!" ||
             last == "You can not disable processing of EchoMail, NetMail AND GroupMail!" ||
             (last.find("Start date ") != std::string_view::npos &&
              endsWith(last, " not found.  Aborting program . . ."));
    case 8:
      return startsWith(last, "Can't find configuration file ");
    default:
      return false;
  }
}

TEST(BadInput, EveryDamagedBoardEndsWithACodeAndItsMessage) {
  std::vector<Damage> cases = damagedBoards();
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    E2eBoard board;
    board.dir.write("BBS/STATUS.DAT", board.nativeStatus(c.status));
    board.writeBoards(c.boards);
    board.writeLog(c.log);
    std::vector<std::string> args = c.args;
    if (c.skip) {
      board.dir.write("BBS/SKIP.LST", *c.skip);
      args.push_back("/X:SKIP.LST");
    }
    if (c.config) {
      board.dir.write("BBS/RUN.CFG", *c.config);
      args.push_back("@RUN.CFG");
    }

    DirSnapshot before = snapshotDir(board.dir.path());
    ProgramRun run = board.run(args);
    DirSnapshot after = snapshotDir(board.dir.path());
    std::string report = board.report();
    after.erase("BBS/QUOR.VEX");

    EXPECT_EQ(run.signal, 0);
    ASSERT_GE(run.exitCode, 0);
    ASSERT_LE(run.exitCode, 8);
    if (c.code >= 0) {
      EXPECT_EQ(run.exitCode, c.code) << run.output;
    }
    EXPECT_TRUE(endsWithItsMessage(run.output, run.exitCode)) << run.output;
    EXPECT_NE(run.output.find(c.outputHas), std::string::npos) << run.output;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(describeChanges(before, after), "");
    if (run.exitCode == 0) {
      ASSERT_GE(report.size(), kClosing.size());
      EXPECT_EQ(report.substr(report.size() - kClosing.size()), kClosing);
      EXPECT_NE(report.find(c.reportHas), std::string::npos) << report;
    } else {
      EXPECT_EQ(report, "<missing>");
    }
  }
}

// Command lines that once purged the log, stripped colours or added the log
// to a history through a switch text inside a path, a mistyped option or an
// option the run did not use: a typo or an unused option is refused before
// any file is read or written, and the configuration file's path sets no
// switch. Nothing but the report changes.
TEST(BadInput, MisreadCommandLinesNeverTouchTheLog) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string outputHas;
  } cases[] = {
      {{"/N", "-html=/srv/www/pages/t.html"}, 7, "\r\n\r\nUnknown option: -html=/srv/www/pages/t.html\r\n\r\n"},
      {{"@MISSING.CFG", "-x"}, 7, "\r\n\r\nUnknown option: -x\r\n\r\n"},
      {{"/P", "--history=traffic.db", "--since=7d"},
       7,
       "\r\n\r\nOnly a view of the history (--show) takes this option: --since=7d\r\n\r\n"},
#ifndef _WIN32  // where a DOS path is a host path too
      {{"/P", "--history=C:\\TG\\TRAFFIC.DB"},
       7,
       "\r\n\r\nBad value for --history: --history=C:\\TG\\TRAFFIC.DB\r\n--history takes a path on this host"},
#endif
      {{"@C:/BBS/sysop/post.cfg"}, 0, "\r\n^3Fido^5 Sysops "},
      {{"/N@C:/BBS/sysop/post.cfg"}, 0, "\r\n^3Fido^5 Sysops "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    E2eBoard board;
    board.addBase("^3Fido^5 Sysops", "FIDOSYS", kEchoMail);
    board.writeLog(kGoodLog);
    board.dir.write("BBS/SYSOP/POST.CFG", "DOECHOMAIL=YES\r\n");
    DirSnapshot before = snapshotDir(board.dir.path());
    ProgramRun run = board.run(c.args);
    DirSnapshot after = snapshotDir(board.dir.path());
    EXPECT_EQ(run.exitCode, c.code) << run.output;
    EXPECT_NE((c.code == 0 ? board.report() : run.output).find(c.outputHas), std::string::npos)
        << run.output << board.report();
    if (c.code == 0) after.erase("BBS/QUOR.VEX");
    EXPECT_EQ(describeChanges(before, after), "");
  }
}

}  // namespace
}  // namespace qv::test
