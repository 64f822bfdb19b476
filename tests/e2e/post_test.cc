// Runs that post the report as a FidoNet packet, checked against a real
// tosser: Debian's crashmail tosses the packets into *.MSG areas, and what it
// imported is read back field by field and line by line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/version.h"
#include "support/e2e_board.h"
#ifdef _WIN32
#include <chrono>
#include <optional>

#include "platform/win32_host.h"
#endif
#include "support/in_process_run.h"

namespace qv::test {
namespace {

// One message as crashmail stored it: the fixed-size name and subject
// fields, and the text's lines (CR ends, linefeeds dropped).
struct StoredMessage {
  std::string from;
  std::string to;
  std::string subject;
  std::vector<std::string> lines;
};

std::string field(const std::string& bytes, std::size_t at, std::size_t size) {
  const std::string raw = bytes.substr(at, size);
  return raw.substr(0, raw.find('\0'));
}

StoredMessage readStored(const std::string& bytes) {
  constexpr std::size_t kTextAt = 190;
  StoredMessage m{field(bytes, 0, 36), field(bytes, 36, 36), field(bytes, 72, 72), {}};
  std::string text = bytes.size() > kTextAt ? bytes.substr(kTextAt) : std::string();
  text = text.substr(0, text.find('\0'));
  std::erase(text, '\n');
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1) {
    m.lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) m.lines.push_back(text.substr(start));
  return m;
}

// Debian's crashmail is a Linux program: the Windows build's suite, run
// under wine, cannot start it.
#ifdef _WIN32
constexpr bool kTosserRuns = false;
#else
constexpr bool kTosserRuns = true;
#endif

// crashmail with one address, a netmail area and the STATS echo, each a
// directory of *.msg files, and a BAD area for what it cannot place.
class Tosser {
 public:
  explicit Tosser(const std::string& address) {
    for (const char* d : {"in", "out", "tmp", "pkt", "net", "stats", "bad"}) dir.mkdir(d);
    const std::string at = dir.path() + "/";
    dir.write("crashmail.prefs", "SYSOP \"Sysop\"\nLOGFILE \"" + at + "crashmail.log\"\nLOGLEVEL 6\nINBOUND \"" + at +
                                     "in\"\nOUTBOUND \"" + at + "out\"\nTEMPDIR \"" + at + "tmp\"\nCREATEPKTDIR \"" +
                                     at + "tmp\"\nPACKETDIR \"" + at + "pkt\"\nAKA " + address +
                                     "\nDOMAIN \"FidoNet\"\nNETMAIL \"NETMAIL\" " + address + " MSG \"" + at +
                                     "net\"\nAREA \"BAD\" " + address + " MSG \"" + at + "bad\"\nAREA \"STATS\" " +
                                     address + " MSG \"" + at + "stats\"\n");
  }

  // Tosses every packet in packetDir.
  void toss(const std::string& packetDir) const {
    const ProgramRun run = runCommand(
        {"/usr/bin/crashmail", "SETTINGS", dir.at("crashmail.prefs"), "TOSSDIR", packetDir, "NOSECURITY"}, {});
    ASSERT_EQ(run.exitCode, 0) << "crashmail (Debian's, tools/install-deps): " << run.output << run.errors;
  }

  // The messages of an area ("net", "stats" or "bad") in their order.
  std::vector<StoredMessage> messages(const std::string& area) const {
    std::vector<int> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(dir.at(area))) {
      numbers.push_back(std::stoi(entry.path().stem().string()));
    }
    std::sort(numbers.begin(), numbers.end());
    std::vector<StoredMessage> found;
    found.reserve(numbers.size());
    for (int n : numbers) found.push_back(readStored(dir.read(area + "/" + std::to_string(n) + ".msg")));
    return found;
  }

  TempDir dir;
};

// The report's lines as a message carries them: CR LF ends dropped, and the
// board's name line (80 columns, centred) without its last blank.
std::vector<std::string> reportLines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = report.substr(start, end - start);
    if (line.size() == 80 && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

const std::string kPid =
    "\x01PID: " + std::string(kProgramName) + " " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor);

// The lines after PID: the report's character set, and the host's offset
// from UTC in FTS-4008's form.
void expectCharsetAndZone(const std::vector<std::string>& lines, std::size_t at) {
  ASSERT_GE(lines.size(), at + 2);
  EXPECT_EQ(lines[at],
            "\x01"
            "CHRS: CP437 2");
  const std::string zone = "\x01TZUTC: ";
  ASSERT_TRUE(lines[at + 1].starts_with(zone)) << lines[at + 1];
  std::string offset = lines[at + 1].substr(zone.size());
  if (offset.starts_with('-')) offset.erase(0, 1);
  EXPECT_EQ(offset.size(), 4U);
  EXPECT_EQ(offset.find_first_not_of("0123456789"), std::string::npos) << offset;
}

// The MSGID line's serial after the address, checked for its form.
std::string msgidSerial(const std::string& line, const std::string& address) {
  const std::string start = "\x01MSGID: " + address + " ";
  EXPECT_TRUE(line.starts_with(start)) << line;
  std::string serial = line.substr(std::min(start.size(), line.size()));
  EXPECT_EQ(serial.size(), 8U);
  EXPECT_EQ(serial.find_first_not_of("0123456789abcdef"), std::string::npos) << serial;
  return serial;
}

std::vector<std::string> packetNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PostedBoard : public ::testing::Test {
 protected:
  PostedBoard() : board("The Lost Byte") {
    board.addBase("Fido Sysops", "FIDOSYS", kEchoMail);
    board.addBase("NetMail", "NETMAIL", kNetMail);
    board.writeLog(
        "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n"
        "  Inbound  (FIDOSYS) - 12 of 12 messages tossed\r\n"
        "  Outbound (FIDOSYS): 4 of 4 messages exported\r\n"
        "  Inbound  (NETMAIL) - 2 of 2 messages tossed\r\n");
    inbound = board.dir.mkdir("INBOUND");
  }

  E2eBoard board;
  std::string inbound;
};

TEST_F(PostedBoard, EchomailReachesTheAreaWithItsKludgesTheReportAndTheOriginTwice) {
  if (!kTosserRuns) GTEST_SKIP() << "tosses with Debian's crashmail, a Linux program";
  // Two runs straight after each other, most likely within one second; the
  // second erases the log after its post.
  std::vector<std::string> consoles;
  for (const char* purge : {"/S", "/P"}) {
    const ProgramRun run =
        board.run({"/N", purge, "--post=" + inbound, "--post-address=2:250/10", "--post-area=STATS"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    consoles.push_back(run.output);
  }
  const std::vector<std::string> names = packetNames(inbound);
  ASSERT_EQ(names.size(), 3U);  // two packets and the serial note
  for (const std::string& name : {names[0], names[1]}) {
    EXPECT_EQ(name.size(), 12U);
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF"), 8U) << name;
    EXPECT_TRUE(name.ends_with(".PKT")) << name;
  }
  // Each run names its packet after the report's line; the serials grow, so
  // the first run's packet sorts first.
  const std::string writing = "Writing report to C:\\BBS\\QUOR.VEX. . .\r\n";
  EXPECT_TRUE(consoles[0].ends_with(writing + "Posting packet " + names[0] + " to " + inbound +
                                    "\r\nDone:  Processed 2 bases.\r\n\r\n"))
      << consoles[0];
  EXPECT_TRUE(consoles[1].ends_with(writing + "Posting packet " + names[1] + " to " + inbound +
                                    "\r\nErasing C:\\BBS\\TELEMAIL.LOG\r\n\r\nDone:  Processed 2 bases.\r\n\r\n"))
      << consoles[1];
  EXPECT_EQ(names[2], "QUORVEX.SEQ");
  EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), "<missing>");  // /P erased it after the post

  Tosser tosser("2:250/10");
  tosser.toss(inbound);
  const std::vector<StoredMessage> stored = tosser.messages("stats");
  ASSERT_EQ(stored.size(), 2U);
  EXPECT_EQ(tosser.messages("bad").size(), 0U);
  // The second run's report follows the first's in the report file; both say the same.
  const std::vector<std::string> report = reportLines(board.report().substr(0, board.report().size() / 2));
  std::vector<std::string> serials;
  for (const StoredMessage& m : stored) {
    EXPECT_EQ(m.from + "|" + m.to + "|" + m.subject, "Quorvex|All|Network mail traffic report");
    ASSERT_GE(m.lines.size(), report.size() + 6);
    serials.push_back(msgidSerial(m.lines[0], "2:250/10"));
    EXPECT_EQ(m.lines[1], kPid);
    expectCharsetAndZone(m.lines, 2);
    EXPECT_EQ(std::vector<std::string>(m.lines.begin() + 4, m.lines.begin() + 4 + long(report.size())), report);
    EXPECT_EQ(m.lines[report.size() + 4], "---");
    EXPECT_EQ(m.lines[report.size() + 5], " * Origin: The Lost Byte (2:250/10)");
    for (std::size_t i = report.size() + 6; i < m.lines.size(); ++i) {
      EXPECT_TRUE(m.lines[i].starts_with("SEEN-BY:") || m.lines[i].starts_with("\x01PATH:")) << m.lines[i];
    }
  }
  EXPECT_NE(serials[0], serials[1]);
}

TEST_F(PostedBoard, NetmailCarriesIntlAndThePointsBetweenTwoPoints) {
  if (!kTosserRuns) GTEST_SKIP() << "tosses with Debian's crashmail, a Linux program";
  struct Case {
    std::vector<std::string> options;
    std::string tosser;  // its address
    std::vector<std::string> kludges;
    std::string header;  // from|to|subject
  };
  const std::vector<Case> cases = {
      {{"--post-address=1:2/3", "--post-dest=2:5/7"},
       "2:5/7",
       {"\x01INTL 2:5/7 1:2/3"},
       "Quorvex|Sysop|Network mail traffic report"},
      {{"--post-address=2:250/10.3", "--post-dest=2:250/10.9", "--post-to=Point Nine", "--post-from=Board Robot",
        "--post-subject=Traffic this week", "--post-password=SECRET"},
       "2:250/10.9",
       {"\x01INTL 2:250/10 2:250/10",
        "\x01"
        "FMPT 3",
        "\x01TOPT 9"},
       "Board Robot|Point Nine|Traffic this week"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tosser);
    std::filesystem::remove_all(inbound);
    board.dir.mkdir("INBOUND");
    board.dir.write("BBS/QUOR.VEX", "");
    std::vector<std::string> args = {"/N", "--post=" + inbound};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramRun run = board.run(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    Tosser tosser(c.tosser);
    tosser.toss(inbound);
    const std::vector<StoredMessage> stored = tosser.messages("net");
    ASSERT_EQ(stored.size(), 1U);
    const StoredMessage& m = stored[0];
    EXPECT_EQ(m.from + "|" + m.to + "|" + m.subject, c.header);
    const std::vector<std::string> report = reportLines(board.report());
    ASSERT_EQ(m.lines.size(), c.kludges.size() + 4 + report.size());
    EXPECT_EQ(std::vector<std::string>(m.lines.begin(), m.lines.begin() + long(c.kludges.size())), c.kludges);
    msgidSerial(m.lines[c.kludges.size()], c.options[0].substr(std::string("--post-address=").size()));
    EXPECT_EQ(m.lines[c.kludges.size() + 1], kPid);
    expectCharsetAndZone(m.lines, c.kludges.size() + 2);
    EXPECT_EQ(std::vector<std::string>(m.lines.end() - long(report.size()), m.lines.end()), report);
  }
}

TEST(PostLargeReport, SplitsInTwoMessagesFromAPointWithNumberedSubjects) {
  if (!kTosserRuns) GTEST_SKIP() << "tosses with Debian's crashmail, a Linux program";
  E2eBoard board("Big Board");
  std::string log = "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n";
  for (int i = 0; i < 200; ++i) {
    const std::string file = "B" + std::to_string(1000 + i);
    board.addBase("Base number " + std::to_string(i), file, kEchoMail);
    log +=
        "  Inbound  (" + file + ") - 5 of 5 messages tossed\r\n  Outbound (" + file + "): 2 of 2 messages exported\r\n";
  }
  board.writeLog(log);
  const std::string inbound = board.dir.mkdir("INBOUND");
  const ProgramRun run = board.run({"--post=" + inbound, "--post-address=2:250/10.3", "--post-area=STATS",
                                    "--post-dest=2:250/10", "--post-origin=Stats from the Big Board"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_GT(board.report().size(), 12U * 1024);

  Tosser tosser("2:250/10");
  tosser.toss(inbound);
  const std::vector<StoredMessage> stored = tosser.messages("stats");
  ASSERT_EQ(stored.size(), 2U);
  std::vector<std::string> joined;
  unsigned long serial = 0;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const StoredMessage& m = stored[i];
    EXPECT_EQ(m.subject, "Network mail traffic report (" + std::to_string(i + 1) + "/2)");
    const unsigned long next = std::stoul(msgidSerial(m.lines[0], "2:250/10.3"), nullptr, 16);
    if (i > 0) {
      EXPECT_EQ(next, serial + 1);
    }
    serial = next;
    const auto tear = std::find(m.lines.begin(), m.lines.end(), "---");
    ASSERT_NE(tear, m.lines.end());
    EXPECT_EQ(*(tear + 1), " * Origin: Stats from the Big Board (2:250/10.3)");
    expectCharsetAndZone(m.lines, 2);
    auto text = m.lines.begin() + 4;
    // The second part starts among the bases: the columns are named again.
    if (i > 0) {
      ASSERT_GE(tear - text, 2);
      EXPECT_EQ(*text, "            Message Base Name               Inbound   Outbound");
      EXPECT_EQ(*(text + 1), std::string(79, '-'));
      text += 2;
    }
    joined.insert(joined.end(), text, tear);
  }
  EXPECT_EQ(joined, reportLines(board.report()));
}

// Two posts from one address into two directories, whose notes say the
// same serial was used last: the second post takes the number after the
// first's, in the same second or not.
TEST_F(PostedBoard, SerialsNeverRepeatForTheAddressAcrossDirectories) {
  if (!kTosserRuns) GTEST_SKIP() << "tosses with Debian's crashmail, a Linux program";
  const std::string second = board.dir.mkdir("INBOUND2");
  std::vector<std::string> serials;
  for (const std::string& dir : {inbound, second}) {
    board.dir.write(dir.substr(board.dir.path().size() + 1) + "/QUORVEX.SEQ", "7FFFFF00\n");
    const ProgramRun run = board.run({"/N", "--post=" + dir, "--post-address=2:250/10", "--post-area=STATS"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Tosser tosser("2:250/10");
    tosser.toss(dir);
    const std::vector<StoredMessage> stored = tosser.messages("stats");
    ASSERT_EQ(stored.size(), 1U);
    serials.push_back(msgidSerial(stored[0].lines[0], "2:250/10"));
  }
  EXPECT_EQ(serials, (std::vector<std::string>{"7fffff01", "7fffff02"}));
  EXPECT_EQ(board.dir.read("STATE/quorvex/msgid.seq"), "7FFFFF02\n");
}

// A directory another run holds and never lets go (wedged on a dead network
// disk) stops the post for the lock's wait (here a short one), not for
// ever: the history and the log it holds meanwhile are let go unchanged.
TEST_F(PostedBoard, ADirectoryHeldByAWedgedRunFailsOpeningAfterTheWait) {
#ifdef _WIN32
  // The Windows build holds a directory by a lock file of its own, named
  // after the directory's identity: the test holds it as a run does.
  std::optional<platform::HostFile> holder = platform::win32::holdDirectory(
      platform::win32::longPath(platform::win32::wideFromAnsi(inbound)), std::chrono::milliseconds(0));
  ASSERT_TRUE(holder && holder->isOpen());
#else
  const int holder = ::open(inbound.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
#endif
  const std::string log = board.dir.read("BBS/TELEMAIL.LOG");
#ifdef _WIN32
  // The program itself, under wine: its post waits the whole lock wait.
  const ProgramRun run =
      board.run({"/P", "--post=" + inbound, "--post-address=2:250/10", "--history=" + board.dir.at("history.db")});
  holder->close();
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_TRUE(run.output.ends_with("\r\n\r\nError opening " + board.shown(inbound) + "\r\n\r\n")) << run.output;
#else
  const auto began = std::chrono::steady_clock::now();
  const StagesRun run = runStagesOn(
      board, {"/P", "--post=" + inbound, "--post-address=2:250/10", "--history=" + board.dir.at("history.db")},
      kShortWait);
  const auto took = std::chrono::steady_clock::now() - began;
  ::close(holder);
  EXPECT_GE(took, kShortWait);  // the holder was waited for
  EXPECT_EQ(run.exitCode, ExitCode::IoError);
  EXPECT_TRUE(run.output.ends_with("\r\n\r\nError opening " + inbound + "\r\n\r\n")) << run.output;
#endif
  EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), log);
  EXPECT_TRUE(packetNames(inbound).empty());
  // The history was let go with nothing of the run in it: a look finds no run.
  const ProgramRun look = board.run({"--show=totals", "--history=" + board.dir.at("history.db")});
  EXPECT_EQ(look.exitCode, 7) << look.output;
  EXPECT_NE(look.output.find("No traffic history in "), std::string::npos) << look.output;
}

TEST(PostHostileNames, EveryRowAndTheOriginReachTheAreaAsText) {
  if (!kTosserRuns) GTEST_SKIP() << "tosses with Debian's crashmail, a Linux program";
  // A null byte and a ^A in the board's name (the origin by default), a
  // base named as a tosser's SEEN-BY line, one with a CR, one starting with ^A.
  E2eBoard board(
      std::string("The\0Lost\x01"
                  "Byte",
                  13));
  board.addBase("SEEN-BY: 250/20 250/30", "SEENBY", kEchoMail);
  board.addBase("Chat\rRoom", "CHAT", kEchoMail);
  board.addBase(
      "\x01"
      "AREA:HIDDEN",
      "HIDDEN", kEchoMail);
  board.writeLog(
      "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n"
      "  Inbound  (SEENBY) - 7 of 7 messages tossed\r\n"
      "  Inbound  (CHAT) - 3 of 3 messages tossed\r\n"
      "  Inbound  (HIDDEN) - 5 of 5 messages tossed\r\n");
  const std::string inbound = board.dir.mkdir("INBOUND");
  const ProgramRun run = board.run({"/N", "--post=" + inbound, "--post-address=2:250/10", "--post-area=STATS"});
  ASSERT_EQ(run.exitCode, 0) << run.output;

  Tosser tosser("2:250/10");
  tosser.toss(inbound);
  EXPECT_EQ(tosser.messages("bad").size(), 0U);
  const std::vector<StoredMessage> stored = tosser.messages("stats");
  ASSERT_EQ(stored.size(), 1U);
  const std::vector<std::string>& lines = stored[0].lines;
  auto row = [&](const std::string& start) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
  };
  // Each base's row in the table, and again in the list without outbound traffic.
  EXPECT_EQ(row(" SEEN-BY: 250/20 250/30 "), 2);
  EXPECT_EQ(row("Chat?Room "), 2);
  EXPECT_EQ(row("?AREA:HIDDEN "), 2);
  const auto tear = std::find(lines.begin(), lines.end(), "---");
  EXPECT_EQ(std::count_if(lines.begin(), tear, [](const std::string& l) { return l.starts_with("\x01"); }),
            4);  // MSGID, PID, CHRS and TZUTC
  EXPECT_EQ(row(" * Origin: The?Lost?Byte (2:250/10)"), 1);
}

TEST_F(PostedBoard, APacketThatCannotBeWrittenEndsTheRunAndKeepsTheLog) {
  struct Case {
    std::string dir;
    bool unprivileged;
    std::string shown;  // the file in the error message
  };
  const std::vector<Case> cases = {
      {board.dir.at("NO/SUCH/DIR"), false, board.dir.at("NO/SUCH/DIR")},
      // The directory is root's: nobody may write into it.
      {inbound, true, inbound},
  };
  ASSERT_EQ(::chmod(board.dir.at("BBS").c_str(), 0777), 0);
  // The unprivileged run's own state directory is one it may make.
  ASSERT_EQ(::chmod(board.dir.mkdir("STATE").c_str(), 0777), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
#ifdef _WIN32
    if (c.unprivileged) continue;  // no other user to run as, and no owner's mode to keep one out
#endif
    std::filesystem::remove(board.dir.at("BBS/QUOR.VEX"));
    const ProgramRun run = board.run({"/P", "--post=" + c.dir, "--post-address=2:250/10"}, c.unprivileged);
    EXPECT_EQ(run.exitCode, 6);
    // Found before the report is written, so that the log is kept whole.
    EXPECT_TRUE(run.output.ends_with("Reading C:\\BBS\\DATA\\BOARDS.DAT . . .\r\n\r\n\r\nError writing " +
                                     board.shown(c.shown) + "\r\n\r\n"))
        << run.output;
    EXPECT_NE(board.dir.read("BBS/TELEMAIL.LOG"), "<missing>");
    EXPECT_EQ(board.report(), "<missing>");
    EXPECT_TRUE(packetNames(inbound).empty());
  }
}

// The weekly figures come from the history: a view run takes the POST* keys
// of its "@" file, prints the view as ever and posts the same text.
TEST_F(PostedBoard, AViewOfTheHistoryIsPostedAsItIsPrinted) {
  if (!kTosserRuns) GTEST_SKIP() << "tosses with Debian's crashmail, a Linux program";
  const std::string history = "--history=" + board.dir.at("traffic.db");
  ASSERT_EQ(board.run({"/N", history}).exitCode, 0);
  board.dir.write("BBS/POST.CFG", "POSTDIR=" + inbound + "\r\nPOSTADDRESS=2:250/10@fidonet\r\nPOSTAREA=STATS\r\n");
  struct Case {
    std::vector<std::string> view;
    std::string subject;
  };
  const std::vector<Case> cases = {
      {{"--show=totals"}, "Traffic totals of every day recorded"},
      {{"--show=totals", "--since=1994-12-01", "--until=1994-12-31", "--sort=total"},
       "Traffic totals 1994-12-01 to 1994-12-31"},
      {{"--show=days", "--days=3"}, "Traffic of the last 3 days with traffic, as of "},
  };
  std::size_t posted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    std::vector<std::string> args = {history};
    args.insert(args.end(), c.view.begin(), c.view.end());
    const ProgramRun printed = board.run(args);
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    args.insert(args.begin(), "@POST.CFG");
    const ProgramRun run = board.run(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, printed.output);

    Tosser tosser("2:250/10");
    tosser.toss(inbound);
    const std::vector<StoredMessage> stored = tosser.messages("stats");
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_TRUE(stored[0].subject.starts_with(c.subject)) << stored[0].subject;
    EXPECT_EQ(stored[0].from + "|" + stored[0].to, "Quorvex|All");
    const auto tear = std::find(stored[0].lines.begin(), stored[0].lines.end(), "---");
    ASSERT_NE(tear, stored[0].lines.end());
    EXPECT_EQ(std::vector<std::string>(stored[0].lines.begin() + 4, tear), reportLines(printed.output));
    ++posted;
  }
  EXPECT_EQ(posted, cases.size());

  // A post without the board's address is refused before anything is read.
  board.dir.write("BBS/POST.CFG", "POSTDIR=" + inbound + "\r\n");
  const ProgramRun refused = board.run({"@POST.CFG", history, "--show=totals"});
  EXPECT_EQ(refused.exitCode, 7);
  EXPECT_NE(refused.output.find("Posting needs the board's address"), std::string::npos) << refused.output;
}

// Colour codes are the board's own: the echo gets plain names whatever /S
// says, while the report appended keeps them.
TEST(PostColours, APostedReportCarriesNoColourCodes) {
  if (!kTosserRuns) GTEST_SKIP() << "tosses with Debian's crashmail, a Linux program";
  E2eBoard board("Colour Board");
  board.addBase("^3Retro^5Computing", "RETRO", kEchoMail);
  board.writeLog(
      "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n"
      "  Inbound  (RETRO) - 7 of 7 messages tossed\r\n");
  const std::string inbound = board.dir.mkdir("INBOUND");
  const ProgramRun run = board.run({"--post=" + inbound, "--post-address=2:250/10", "--post-area=STATS"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(board.report().find("^3Retro^5Computing"), std::string::npos);

  Tosser tosser("2:250/10");
  tosser.toss(inbound);
  const std::vector<StoredMessage> stored = tosser.messages("stats");
  ASSERT_EQ(stored.size(), 1U);
  const std::string row =
      "RetroComputing" + std::string(26, ' ') + " " + std::string(9, ' ') + "7" + std::string(10, ' ') + "0";
  EXPECT_NE(std::find(stored[0].lines.begin(), stored[0].lines.end(), row), stored[0].lines.end());
  for (const std::string& line : stored[0].lines) EXPECT_EQ(line.find('^'), std::string::npos) << line;
}

}  // namespace
}  // namespace qv::test
