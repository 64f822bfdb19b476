// Whole runs of the built program on small boards: console, exit code and
// report, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <cctype>
#include <filesystem>
#include <string>

#include "support/e2e_board.h"

namespace qv::test {
namespace {

// Runs the program with different switches and files, and compares its console text, exit code and
// report with text spelled out here. TypicalBoard builds a board with bases and a log; a test may
// rewrite those files, starts a run through board.run, then reads back what the run left. heading,
// consoleFor and pad40 assemble the expected text, so a change to the program's wording or column
// widths shows in several tests at once. Reports are appended to, so a test with several
// successful runs must clear the file or allow for the earlier text. The tests of the drive map
// call runProgram themselves, with their own working directory and environment.
const std::string kRule(79, '-');
// Binding a reference does not read the string, so it does not matter whether kClosing has been
// constructed yet when this file's statics are set up.
const std::string& kClosing = E2eBoard::kClosing;

// Fills a name to the table's 40-column name field: "C Programmers" has 13 characters and gets 27
// blanks. The name must not exceed 40 characters, since the unsigned subtraction would wrap to a
// huge count. Every character counts as a column, so pass names without colour codes.
std::string pad40(const std::string& name) { return name + std::string(40 - name.size(), ' '); }

// Three EchoMail bases, a NetMail base and a GroupMail base; two weeks of log.
class TypicalBoard : public ::testing::Test {
 protected:
  // googletest makes a new fixture for each test, so a test may erase the log or damage BOARDS.DAT
  // without touching the next one. The order of the addBase calls matters: it gives the rows their
  // order in the report and the numbers a skip file can use.
  TypicalBoard() : board("The Lost Byte") {
    board.addBase("^3Fido^5 Sysops", "FIDOSYS", kEchoMail);
    board.addBase("@1Local Chat", "LOCAL", kEchoMail);
    board.addBase("C Programmers", "C_ECHO", kEchoMail);
    board.addBase("NetMail", "NETMAIL", kNetMail);
    board.addBase("Group News", "GRPNEWS", kGroupMail);
    board.writeLog(
        "  Inbound  (FIDOSYS) - 99 of 99 messages tossed\r\n"  // before the first header
        "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n"
        "  Inbound  (FIDOSYS) - 12 of 12 messages tossed\r\n"
        "  Inbound  (C_ECHO) - 3 of 3 messages tossed\r\n"
        "  Purge    (FIDOSYS) - 100 of 900 messages removed\r\n"
        "  Outbound (FIDOSYS): 4 of 4 messages exported\r\n"
        "  Inbound  (NETMAIL) - 2 of 2 messages tossed\r\n"
        "  Inbound  (GRPNEWS) - 5 of 5 messages tossed\r\n"
        "  Packed mail for 1:234/5 (crash), 2 packets\r\n"
        "----------  Mon 12 Dec 94 02:00:07  Mail run started\r\n"
        "  Inbound  (FIDOSYS) - 1 of 1 messages tossed\r\n"
        "  Outbound (C_ECHO): 7 of 7 messages exported\r\n"
        "----------  Mon 19 Dec 94 02:00:07  Mail run started\r\n"
        "  Inbound  (FIDOSYS) - 20 of 20 messages tossed\r\n");
  }

  // Centres each line on 80 columns, an odd blank going to the right of the name: 33 + 13 + 34 =
  // 80. The blanks are counted for "The Lost Byte", so another board name needs other numbers. The
  // period is 20 characters wide, hence 30 blanks before it.
  std::string heading(const std::string& period) const {
    return std::string(33, ' ') + "The Lost Byte" + std::string(34, ' ') + "\r\n\r\n" + std::string(27, ' ') +
           "Network Mail Traffic Report\r\n" + std::string(30, ' ') + period + "\r\n\r\n";
  }

  // The progress lines of a run that gets as far as writing its report, in the order of its steps.
  // Runs that stop earlier, read a skip file or report elsewhere must spell out their own text.
  std::string consoleFor(const std::string& extra = "") const {
    return E2eBoard::kBanner +
           "Reading C:\\BBS\\STATUS.DAT . . .\r\n"
           "Reading C:\\BBS\\DATA\\BOARDS.DAT . . .\r\n"
           "Processing C:\\BBS\\TELEMAIL.LOG . . .\r\n"
           "Writing report to C:\\BBS\\QUOR.VEX. . .\r\n" +
           extra;
  }

  E2eBoard board;
};

// The 99 messages before the first header belong to no day and are left out: FIDOSYS gets 12 + 1 +
// 20 = 33 inbound. The purge and packed mail lines add nothing, and NetMail and GroupMail are not
// counted by default. With C_ECHO's 3 in and 7 out the totals are 36 and 11. Local Chat alone has
// no traffic, which makes 1 of 3 in both lists.
TEST_F(TypicalBoard, DefaultRunCountsEchoMailOverTheWholeLog) {
  ProgramRun run = board.run({});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output, consoleFor("Done:  Processed 3 bases.\r\n\r\n"));
  // pad40 would count the codes as columns. The name has 15 characters but 11 visible ones, so it
  // takes 29 blanks to fill 40.
  const std::string fido = "^3Fido^5 Sysops" + std::string(29, ' ');  // codes kept, 40 visible columns
  EXPECT_EQ(board.report(), heading("12/05/94 to 12/19/94") +
                                "            Message Base Name               Inbound   Outbound\r\n" + kRule + "\r\n" +
                                fido + "         33          4\r\n" + pad40("Local Chat") +
                                "          0          0\r\n" + pad40("C Programmers") + "          3          7\r\n" +
                                kRule + "\r\n" + "Total" + std::string(36, ' ') + "        36         11\r\n\r\n" +
                                kRule + "\r\nMessage Bases With No Inbound Traffic:\r\n\r\n" + pad40("Local Chat") +
                                "\r\n\r\nTotal:  1 of 3  (33.3%)\r\n\r\n" + kRule +
                                "\r\nMessage Bases With No Outbound Traffic:\r\n\r\n" + pad40("Local Chat") +
                                "\r\n\r\nTotal:  1 of 3  (33.3%)\r\n\r\n" + kClosing);
  EXPECT_NE(board.dir.read("BBS/TELEMAIL.LOG"), "<missing>");
}

// In the first case both bases received mail, so the list without inbound traffic has no entries
// and its heading is left out as well. In the second the period printed is the one asked for,
// although the log has no entry for 12/18; the 20 messages of 12/19 fall outside it, which leaves
// Fido Sysops with 1.
TEST_F(TypicalBoard, SwitchesShapeTheReport) {
  struct Case {
    std::vector<std::string> args;
    std::string period;
    std::string body;  // what follows the heading
    std::string bases;
  } cases[] = {
      {{"/N", "/G", "/E-", "/S", "/M-"},
       "12/05/94 to 12/19/94",
       kRule + "\r\nMessage Bases With No Outbound Traffic:\r\n\r\n" + pad40("NetMail") + "\r\n" + pad40("Group News") +
           "\r\n\r\nTotal:  2 of 2  (100.0%)\r\n\r\n",
       "2"},
      {{"/S", "/F:12/12/94", "/T:12/18/94", "/I-", "/O-"},
       "12/12/94 to 12/18/94",
       "            Message Base Name               Inbound   Outbound\r\n" + kRule + "\r\n" + pad40("Fido Sysops") +
           "          1          0\r\n" + pad40("Local Chat") + "          0          0\r\n" + pad40("C Programmers") +
           "          0          7\r\n" + kRule + "\r\nTotal" + std::string(36, ' ') + "         1          7\r\n\r\n",
       "3"},
  };
  for (const Case& c : cases) {
    E2eBoard& b = board;
    // A run appends to the report, so the second case would otherwise find the first one's text
    // ahead of its own.
    b.dir.write("BBS/QUOR.VEX", "");
    ProgramRun run = b.run(c.args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, consoleFor("Done:  Processed " + c.bases + " bases.\r\n\r\n"));
    EXPECT_EQ(b.report(), heading(c.period) + c.body + kClosing);
  }
}

// The lower-case switch must work like /P. The erasing line comes after the report's line, so the
// log is still there while the report is being made.
TEST_F(TypicalBoard, PurgeErasesTheLogAfterTheReport) {
  ProgramRun run = board.run({"/p"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, consoleFor("Erasing C:\\BBS\\TELEMAIL.LOG\r\n\r\nDone:  Processed 3 bases.\r\n\r\n"));
  EXPECT_FALSE(board.dir.exists("BBS/TELEMAIL.LOG"));
  EXPECT_NE(board.report().find(kClosing), std::string::npos);
}

TEST_F(TypicalBoard, SkipFileAndConfigurationFile) {
  // Names one base by its file name and one by number. Numbers count from 0 in the order of
  // addBase, so #0 is FIDOSYS; with LOCAL gone too, C_ECHO and the NetMail base remain, the 2
  // bases of the closing line.
  board.dir.write("BBS/SKIP.LST", "; not these\r\nLOCAL\r\n#0   ; by number\r\n");
  board.dir.write("CFG/MY.CFG",
                  board.native("STATUSDIR = c:\\bbs ; where the board is\r\nSKIPFILE=C:\\BBS\\SKIP.LST\r\n"
                               "TMLOGDIR=C:\\BBS\\TELEMAIL.LOG\r\nDONETMAIL=yes\r\nDONOINBOUND=no\r\n"
                               "REPORTDIR=C:\\REPORTS\\\r\n"));
  // The target of REPORTDIR. Its value ends in a backslash, which must not be doubled when the
  // report's name is added.
  board.dir.mkdir("REPORTS");
#ifdef _WIN32
  // The root of the working directory's drive is the host's own C:\, not
  // the board's: the file is named on the board's drive.
  const std::string cfg = "C:\\cfg\\my.cfg";
#else
  // Without a drive letter the path starts at the root of the current drive. It is in lower case
  // although the file was written as CFG/MY.CFG, so the lookup must not depend on case.
  const std::string cfg = "\\cfg\\my.cfg";
#endif
  ProgramRun run = board.run({"@" + cfg, "/O-"}, false, "");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::string shownCfg = cfg;
  // toupper is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : shownCfg) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(run.output, E2eBoard::kBanner + "Reading configuration file " + shownCfg +
                            ". . .\r\n"
                            "Reading C:\\BBS\\STATUS.DAT . . .\r\n"
                            "Reading skip file C:\\BBS\\SKIP.LST . . .\r\n"
                            "Reading C:\\BBS\\DATA\\BOARDS.DAT . . .\r\n"
                            "Processing C:\\BBS\\TELEMAIL.LOG . . .\r\n"
                            "Writing report to C:\\REPORTS\\QUOR.VEX. . .\r\n"
                            "Done:  Processed 2 bases.\r\n\r\n");
  std::string report = board.dir.read("REPORTS/QUOR.VEX");
  EXPECT_NE(report.find(pad40("C Programmers") + "          3          7\r\n" + pad40("NetMail") +
                        "          2          0\r\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("No Inbound"), std::string::npos);
  // NetMail sent nothing and would be listed here, so it is /O- on the command line that keeps
  // this section out.
  EXPECT_EQ(report.find("No Outbound"), std::string::npos);
}

TEST_F(TypicalBoard, AppendsToAnExistingReport) {
  // The last byte is Ctrl-Z, the DOS end-of-file mark. It has to go before the new report is
  // added, or DOS programs would stop reading there.
  board.dir.write("BBS/QUOR.VEX", "last week's report\r\n\x1a");
  ASSERT_EQ(board.run({}).exitCode, 0);
  std::string first = board.report();
  // rfind from position 0 can match only at the very start, so this tests for a prefix: the new
  // heading follows the old line directly, with the Ctrl-Z gone.
  EXPECT_EQ(first.rfind("last week's report\r\n" + std::string(33, ' ') + "The Lost Byte", 0), 0u);
  ASSERT_EQ(board.run({}).exitCode, 0);
  // Cuts off the old line to leave one run's report. The second run has the same log and must add
  // exactly the same text again.
  std::string report = first.substr(std::string("last week's report\r\n").size());
  EXPECT_EQ(board.report(), first + report);
}

// "/E-" alone is refused because NetMail and GroupMail are already off by default. The start date
// 01/01/95 lies after the log's last day, so that run fails while processing the log, and its
// message continues the progress line.
TEST_F(TypicalBoard, ExitCodesAndTheirMessages) {
  board.dir.write("BBS/EMPTY.CFG", "");
  board.dir.write("BBS/ONLYNET.DAT", "");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string console;
  } cases[] = {
      {{"/X:?"}, 1, ""},  // the help itself is checked in the settings tests
      {{"/S:C:\\NOWHERE"}, 2, "\r\nCan't find STATUS.DAT\r\n\r\n"},
      {{"/L:C:\\MAIL\\"}, 3, "\r\nCan't find C:\\MAIL\\TELEMAIL.LOG\r\n\r\n"},
      {{"/X:NOSKIP.LST"}, 4, "\r\nCan't find NOSKIP.LST\r\n\r\n"},
      {{"/M-", "/I-", "/O-"}, 7, "\r\nYou can not disable generation of all 3 reports!\r\n\r\n"},
      {{"/E-"}, 7, "\r\nYou can not disable processing of EchoMail, NetMail AND GroupMail!\r\n\r\n"},
      {{"@MISSING.CFG"}, 8, "Can't find configuration file MISSING.CFG\r\n\r\n"},
      {{"/F:01/01/95"},
       7,
       "Reading C:\\BBS\\STATUS.DAT . . .\r\nReading C:\\BBS\\DATA\\BOARDS.DAT . . .\r\n"
       "Processing C:\\BBS\\TELEMAIL.LOG . . .Start date 1/1/95 not found.  Aborting program . . .\r\n\r\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = board.run(c.args);
    EXPECT_EQ(run.exitCode, c.code) << c.args[0];
    if (c.code != 1) {
      EXPECT_EQ(run.output, E2eBoard::kBanner + c.console) << c.args[0];
    }
    EXPECT_EQ(board.report(), "<missing>") << c.args[0];
  }

  // BOARDS.DAT missing (5), an I/O error (6) and no base selected (7).
  board.dir.write("BBS/DATA/BOARDS.DAT", "");
  // An empty BOARDS.DAT is a valid file without bases and ends with 7. The steps below put bytes
  // that cannot be read as bases in its place (6), then remove the file (5), so the three codes
  // stay apart.
  ProgramRun nothing = board.run({});
  EXPECT_EQ(nothing.exitCode, 7);
  EXPECT_EQ(nothing.output, E2eBoard::kBanner +
                                "Reading C:\\BBS\\STATUS.DAT . . .\r\nReading C:\\BBS\\DATA\\BOARDS.DAT . . .\r\n"
                                "Nothing to do!\r\n\r\n");
  board.dir.write("BBS/DATA/BOARDS.DAT", std::string(100, 'x'));
  ProgramRun bad = board.run({});
  EXPECT_EQ(bad.exitCode, 6);
  EXPECT_EQ(bad.output, E2eBoard::kBanner +
                            "Reading C:\\BBS\\STATUS.DAT . . .\r\nReading C:\\BBS\\DATA\\BOARDS.DAT . . .\r\n\r\n"
                            "Error reading C:\\BBS\\DATA\\BOARDS.DAT\r\n\r\n");
  std::filesystem::remove(board.dir.at("BBS/DATA/BOARDS.DAT"));
  ProgramRun missing = board.run({});
  EXPECT_EQ(missing.exitCode, 5);
  EXPECT_EQ(
      missing.output,
      E2eBoard::kBanner + "Reading C:\\BBS\\STATUS.DAT . . .\r\n\r\nCan't find C:\\BBS\\DATA\\BOARDS.DAT\r\n\r\n");
  // Covers the three runs above together: none of them may have begun a report.
  EXPECT_EQ(board.report(), "<missing>");
}

// --version counts in either case and at any position, and it overrides the switches around it:
// with /P present the log must still exist afterwards. There is no banner, and the line ends in a
// bare linefeed.
TEST_F(TypicalBoard, VersionPrintsOneUnixLineAndNothingElse) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"}, {"/N", "--VERSION", "/P"}}) {
    ProgramRun run = board.run(args);
    EXPECT_EQ(run.exitCode, 0) << args[0];
    EXPECT_EQ(run.output, "Quorvex v1.2\n") << args[0];
  }
  EXPECT_EQ(board.report(), "<missing>");
  EXPECT_TRUE(board.dir.exists("BBS/TELEMAIL.LOG"));

  ProgramRun help = board.run({"--version", "?"});  // the help wins, after the banner
  EXPECT_EQ(help.exitCode, 1);
  EXPECT_EQ(help.output.substr(0, E2eBoard::kBanner.size()), E2eBoard::kBanner);
}

// On POSIX the right to remove a file comes from its directory, not from the file's own mode, so
// the program has to respect the read-only mark itself. The report is complete by then; only the
// erasing fails, with the I/O error code 6.
TEST_F(TypicalBoard, AReadOnlyLogIsKeptAfterACompleteReport) {
  std::string host = board.dir.at("BBS/TELEMAIL.LOG");
  ASSERT_EQ(::chmod(host.c_str(), 0444), 0);
  ProgramRun run = board.run({"/P"});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(run.output, consoleFor("\r\n\r\nError erasing C:\\BBS\\TELEMAIL.LOG\r\n\r\n"));
  EXPECT_TRUE(board.dir.exists("BBS/TELEMAIL.LOG"));
  EXPECT_NE(board.report().find(kClosing), std::string::npos);
}

TEST_F(TypicalBoard, WithoutADriveMapTheHostRootIsDriveC) {
#ifdef _WIN32
  GTEST_SKIP() << "without a drive map C: is the POSIX host's root; Windows has drive letters of its own";
#else
  // No drive map: C: is the host root, so the board is reached by its host path.
  ProgramOptions options;
  options.cwd = board.dir.at("BBS");
  std::string dosDir = "C:" + board.dir.at("BBS");
  for (char& c : dosDir) {
    if (c == '/') c = '\\';
  }
  // The fixture's record names C:\BBS\DATA, which would now mean /BBS/DATA on the host, so the
  // record is rewritten with the board's real path.
  board.dir.write("BBS/STATUS.DAT", statusRecord(dosDir + "\\DATA", "The Lost Byte"));
  // Paths the program found are shown in their full, upper-case form.
  std::string found = dosDir;
  // For a host directory /tmp/aB/BBS, found becomes C:\TMP\AB\BBS while dosDir stays
  // C:\tmp\aB\BBS. The output below has both forms: the data directory and the report keep the
  // letters of dosDir.
  for (char& c : found) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ProgramRun run = runProgram({}, options);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, E2eBoard::kBanner + "Reading " + found + "\\STATUS.DAT . . .\r\n" + "Reading " + dosDir +
                            "\\DATA\\BOARDS.DAT . . .\r\n" + "Processing " + found + "\\TELEMAIL.LOG . . .\r\n" +
                            "Writing report to " + dosDir + "\\QUOR.VEX. . .\r\nDone:  Processed 3 bases.\r\n\r\n");
  EXPECT_NE(board.report().find(kClosing), std::string::npos);
#endif
}

TEST(DriveMap, AMalformedEntryStopsTheRunBeforeAnythingIsRead) {
  E2eBoard board;
  ProgramOptions options;
  options.cwd = board.dir.at("BBS");
#ifdef _WIN32
  // Windows has drive letters of its own: any map is refused.
  options.env = {"QUORVEX_DRIVES=C=" + board.dir.path()};
  ProgramRun run = runProgram({}, options);
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_EQ(run.output,
            E2eBoard::kBanner + "QUORVEX_DRIVES is not used on Windows: the drive letters are the host's own.\r\n\r\n");
#else
  // A colon stands where the entry needs an equals sign. The message repeats the entry as given,
  // and no "Reading" line may come before it.
  options.env = {"QUORVEX_DRIVES=C:" + board.dir.path()};
  ProgramRun run = runProgram({}, options);
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_EQ(run.output,
            E2eBoard::kBanner + "Invalid drive mapping in QUORVEX_DRIVES: C:" + board.dir.path() + "\r\n\r\n");

  // C: re-mapped below the working directory leaves it on no drive at all.
  options.env = {"QUORVEX_DRIVES=C=" + board.dir.at("BBS/DATA")};
  run = runProgram({}, options);
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_EQ(run.output, E2eBoard::kBanner + "The current directory " + board.dir.at("BBS") +
                            " lies on no mapped DOS drive.\r\n\r\n");
#endif
  EXPECT_EQ(board.report(), "<missing>");
}

}  // namespace
}  // namespace qv::test
