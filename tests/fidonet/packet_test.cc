// The packet's bytes: the type 2+ header against the layout and against a
// packet of crashmail's crashwrite, the packed message, and the report's
// lines and messages as the post lays them out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fidonet/ftn_address.h"
#include "fidonet/packed_message.h"
#include "fidonet/packet_header.h"
#include "fidonet/report_post.h"
#ifndef _WIN32
#include "support/run_program.h"
#endif
#include "support/temp_dir.h"

namespace qv::test {
namespace {

using fidonet::FtnAddress;

// The cast matters where char is signed: a byte such as 0xb3 would widen to a negative int and
// print as ffffffb3, which the four-char buffer would cut to "fff".
std::string hex(std::string_view bytes) {
  std::string out;
  char two[4];
  for (char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
    out += two;
  }
  return out;
}

// Months count from 1 here while the packet's header counts them from 0, so December is 12 in this
// value and 0b in the expected bytes.
const platform::LocalTime kWhen{.year = 2026, .month = 12, .day = 6, .hour = 23, .minute = 45, .second = 51};

TEST(FtnAddress, ReadsZoneNetNodeAndPointAndWritesThemBack) {
  struct Case {
    std::string text;
    std::string back;  // "" when refused
  };
  // The rows pin the limits: zone 0 and net 65535 are refused, while node and point may reach
  // 65535. A point of 0 is the node itself and is not written back. A domain is accepted but
  // dropped from the result; the ten-letter one is refused where eight letters pass. The node
  // "010000" is refused although its value, 10000, would fit.
  const std::vector<Case> cases = {
      {"2:250/10", "2:250/10"},
      {"2:250/10.0", "2:250/10"},
      {"1:0/0.65535", "1:0/0.65535"},
      {"65535:65534/65535", "65535:65534/65535"},
      {"0:250/10", ""},
      {"2:65535/10", ""},
      {"2:250/10.", ""},
      {"2:250", ""},
      {"2:250/-1", ""},
      {"2:250/10@fidonet", "2:250/10"},
      {"2:250/10.3@fsx_net", "2:250/10.3"},
      {"2:250/10@amiga-nt", "2:250/10"},
      {"2:250/10@", ""},
      {"2:250/10@fidonet.org", ""},
      {"2:250/10@toolongdom", ""},
      {" 2:250/10", ""},
      {"2:250/010000", ""},
      {"2:250/65536", ""},
      {"2/250:10", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto address = fidonet::parseFtnAddress(c.text);
    EXPECT_EQ(address ? fidonet::addressText(*address) : "", c.back);
  }
  // Unlike addressText, nodeText leaves out a point that is not zero.
  EXPECT_EQ(fidonet::nodeText({.zone = 2, .net = 250, .node = 10, .point = 3}), "2:250/10");
}

TEST(PacketHeader, LaysOutTheTypeTwoPlusFieldsForANodeAndForAPoint) {
  struct Case {
    FtnAddress from;
    FtnAddress to;
    std::string password;
    std::string bytes;
  };
  // Each field is a 16-bit word with its low byte first: 2026 is 0x07ea and so stands as ea07, and
  // 23 hours as 1700.
  const std::string date =
      "ea070b0006001700"
      "2d003300";  // 2026, December (11), 6, 23:45:51
  // Addresses are given as zone, net, node, point. The words are little-endian: node 207 is cf00,
  // net 633 (0x0279) is 7902. The password field is always eight bytes here, so "abc" is padded
  // with zeros and "PASSWORD9" loses its last character.
  const std::vector<Case> cases = {
      // A node: the net as it is, no auxiliary net, the zones in both places.
      {{2, 200, 207, 0},
       {2, 200, 17, 0},
       "abc",
       "cf001100" + date +
           "00000200"
           "c800c800"
           "fe01"
           "6162630000000000"
           "02000200"
           "0000"
           "0001"
           "0002"
           "0100"
           "02000200"
           "00000000"
           "00000000"},
      // A point: net 65535 with the boss's net beside it, the points at the end.
      {{1, 105, 42, 7},
       {3, 633, 1, 9},
       "PASSWORD9",
       "2a000100" + date +
           "00000200"
           "ffff7902"
           "fe01"
           "50415353574f5244"
           "01000300"
           "6900"
           "0001"
           "0002"
           "0100"
           "01000300"
           "07000900"
           "00000000"},
  };
  for (const Case& c : cases) {
    const std::string header =
        fidonet::packetHeaderBytes({.from = c.from, .to = c.to, .made = kWhen, .password = c.password});
    EXPECT_EQ(header.size(), fidonet::kPacketHeaderSize);
    EXPECT_EQ(hex(header), c.bytes);
  }
}

#ifndef _WIN32  // crashwrite is Debian's (crashmail): the Windows build's suites leave it to Linux
// crashwrite's own packet for the same addresses and password: the same
// header but for the product's revision (byte 43) and the time it was made.
TEST(PacketHeader, MatchesCrashwritesHeaderForANode) {
  TempDir dir;
  dir.write("text.txt", "Hello\n");
  const ProgramRun run = runCommand({"/usr/bin/crashwrite", "DIR", dir.path(), "FROMADDR", "2:200/207", "TOADDR",
                                     "2:200/17", "PASSWORD", "abc", "TEXT", dir.at("text.txt")},
                                    {});
  ASSERT_EQ(run.exitCode, 0) << "crashwrite (Debian's crashmail, tools/install-deps) " << run.output << run.errors;
  std::string theirs;
  // The program names the packet itself, so it is found by its extension. If there is none, the
  // string stays empty and the size assertion stops the test before any byte is indexed.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().extension() == ".pkt") theirs = dir.read(entry.path().filename().string());
  }
  ASSERT_GE(theirs.size(), fidonet::kPacketHeaderSize);
  // The packed message that follows the header is cut off, as only the headers are compared.
  theirs.resize(fidonet::kPacketHeaderSize);
  // Reads a little-endian word; without the unsigned casts a byte of 0x80 or more, such as the ea
  // of 2026, could turn negative and spoil the sum.
  auto word = [&](std::size_t at) {
    return static_cast<unsigned char>(theirs[at]) | static_cast<unsigned char>(theirs[at + 1]) << 8;
  };
  // The time is taken from the other packet, so the comparison does not depend on the second in
  // which the program ran. Its month counts from 0, hence the added 1.
  const platform::LocalTime made{
      .year = word(4), .month = word(6) + 1, .day = word(8), .hour = word(10), .minute = word(12), .second = word(14)};
  std::string ours =
      fidonet::packetHeaderBytes({.from = {2, 200, 207, 0}, .to = {2, 200, 17, 0}, .made = made, .password = "abc"});
  ours[43] = theirs[43];
  EXPECT_EQ(hex(ours), hex(theirs));
}
#endif

TEST(PackedMessage, FixedFieldsThenNullEndedNamesSubjectAndText) {
  // The sender's point 5 has no place in the fixed fields, which carry only nodes and nets: 207
  // and 17, then 200 and 201. The 40-character sender name must come out as 35 characters and its
  // null.
  const std::string bytes = fidonet::packedMessageBytes({.from = {2, 200, 207, 5},
                                                         .to = {2, 201, 17, 0},
                                                         .written = kWhen,
                                                         .toName = "All",
                                                         .fromName = std::string(40, 'F'),
                                                         .subject = "Traffic",
                                                         .text = "AREA:STATS\rLine\r"});
  EXPECT_EQ(hex(bytes.substr(0, 14)),
            "0200"
            "cf00"
            "1100"
            "c800"
            "c900"
            "0000"
            "0000");
  // The literals hold null bytes, so their lengths are passed explicitly; without them each string
  // would stop at its first null. The first is 19 characters of date, a null, "All" and a null, 24
  // in all.
  EXPECT_EQ(bytes.substr(14), std::string("06 Dec 26  23:45:51\0All\0", 24) + std::string(35, 'F') +
                                  std::string("\0Traffic\0AREA:STATS\rLine\r\0", 26));
}

TEST(ReportPost, ReportLinesKeepTheirBytesWithin79Columns) {
  // The 80th column is a blank, so the expected result is one row of 79 rather than a second,
  // empty-looking row. The line of 100 marks has text past the width and does wrap, into 79 and
  // 21.
  const std::string wide = std::string(33, ' ') + "Name" + std::string(43, ' ');  // 80 columns, blanks at the end
  const std::string long100 = std::string(100, '#');
  const auto lines = fidonet::messageLines("a\xb3\xc4z\r\n\r\n" + wide + "\r\n" + long100 + "\r\nunix\nnul" +
                                           std::string(1, '\0') + "\r\nlast");
  // An empty line stays a row, a bare line feed ends a line as CR LF does, and the last line
  // counts though nothing ends it.
  const std::vector<std::string> expected = {
      "a\xb3\xc4z", "", wide.substr(0, 79), std::string(79, '#'), std::string(21, '#'), "unix", "nul?", "last"};
  EXPECT_EQ(lines, expected);
}

// Bytes a tosser would read as the end of the text, a line end or a control
// line, and lines it would take for its own SEEN-BY lines: each row shows.
TEST(ReportPost, TextATosserWouldReadAsItsOwnStillShowsAsARow) {
  struct Case {
    std::string line;
    std::vector<std::string> lines;
  };
  const std::string hashes(79, '#');
  // The check applies to each row after wrapping, not just to the start of the line: text pushed
  // to column 1 by 79 marks is guarded as well. The guarding space takes a column of its own, so "
  // SEEN-BY:" (9) leaves room for 70 marks and the other 9 move to the next row. Lower case or an
  // indent already keeps a line from being guarded. The \x01 literal is split before CHAT because
  // C would be read as another hex digit.
  const std::vector<Case> cases = {
      {std::string("nul\0inside", 10), {"nul?inside"}},
      {"cr\rinside", {"cr?inside"}},
      {"\x01"
       "CHAT       12  3",
       {"?CHAT       12  3"}},
      {"SEEN-BY: 250/10", {" SEEN-BY: 250/10"}},
      {"SEEN-BY:" + hashes, {" SEEN-BY:" + hashes.substr(0, 70), hashes.substr(70)}},
      {hashes + "SEEN-BY: 1/2", {hashes, " SEEN-BY: 1/2"}},
      {hashes + "\x01PATH: 1/2", {hashes, "?PATH: 1/2"}},
      {"seen-by: stays", {"seen-by: stays"}},
      {"  SEEN-BY: stays", {"  SEEN-BY: stays"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(fidonet::messageLines(c.line + "\r\n"), c.lines);
  }
}

// The post that the splitting and packet tests share. Its subject of 70 and origin of 90
// characters are both too long for a message, so the tests see them cut, and the sender has a
// point, which must show in the message's id and origin line.
fidonet::ReportPost echoPost() {
  fidonet::ReportPost post;
  post.from = {2, 250, 10, 3};
  post.to = {2, 250, 0, 0};
  post.area = "STATS";
  post.fromName = "Quorvex";
  post.toName = "All";
  post.subject = std::string(70, 'S');
  post.origin = std::string(90, 'O');
  return post;
}

TEST(ReportPost, LargeReportsAreSplitBetweenLinesIntoMessagesOfAtMost12KiB) {
  const fidonet::ReportPost post = echoPost();
  std::vector<std::string> lines;
  lines.reserve(400);
  // A line takes 67 to 69 bytes with its CR, 27490 in all, which needs three messages of at most
  // 12288.
  for (int i = 0; i < 400; ++i) lines.push_back("line " + std::to_string(i) + std::string(60, '.'));
  const auto parts = fidonet::splitIntoMessages(post, lines);
  ASSERT_EQ(parts.size(), 3U);
  std::vector<std::string> joined;
  for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  EXPECT_EQ(joined, lines);

  const std::string packet = fidonet::reportPacket(post, parts, kWhen, 0x1234abcd);
  // From here the offset walks the packet field by field in the order they are written, so each
  // step relies on the one before having moved it past its null.
  std::size_t at = fidonet::kPacketHeaderSize;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(i);
    // 14 bytes of fixed fields, 19 of date and the date's null.
    at += 34;  // the fixed fields and the date
    for (const char* field : {"All", "Quorvex"}) {
      EXPECT_EQ(packet.substr(at, packet.find('\0', at) - at), field);
      at = packet.find('\0', at) + 1;
    }
    const std::string subject = packet.substr(at, packet.find('\0', at) - at);
    at += subject.size() + 1;
    // The part's number must survive the cut: 65 characters and " (1/3)" make 71, so the subject's
    // own text gives way.
    EXPECT_EQ(subject, std::string(65, 'S') + " (" + std::to_string(i + 1) + "/3)");
    const std::string text = packet.substr(at, packet.find('\0', at) - at);
    at += text.size() + 1;
    EXPECT_LE(text.size(), fidonet::kMaxMessageText);
    // The longest line is 68 characters and a CR, 69 bytes, so a message with 70 or more bytes
    // free could have taken another line. The last part only has to hold something.
    EXPECT_GT(text.size(), i < 2 ? fidonet::kMaxMessageText - 70 : 0);  // full but for less than a line
    char msgid[64];
    // The serial given to reportPacket is the first message's; each later one adds 1, so the three
    // ids end in abcd, abce and abcf.
    std::snprintf(msgid, sizeof msgid, "AREA:STATS\r\x01MSGID: 2:250/10.3 %08x\r\x01PID: ", 0x1234abcd + unsigned(i));
    EXPECT_TRUE(text.starts_with(msgid)) << text.substr(0, 60);
    // The origin's text is cut so that its line fills the width exactly.
    const std::string origin = " * Origin: " + std::string(55, 'O') + " (2:250/10.3)";
    // 11 columns before the name, 55 of name and 13 for the address in its brackets make 79.
    EXPECT_EQ(origin.size(), fidonet::kMaxLineColumns);
    EXPECT_TRUE(text.ends_with(parts[i].back() + "\r---\r" + origin + "\r")) << text.substr(text.size() - 100);
  }
  // Comparing all that remains also shows that nothing follows the two closing nulls.
  EXPECT_EQ(packet.substr(at), std::string("\0\0", 2));
}

TEST(ReportPost, APartThatStartsInsideTheTableRepeatsItsHeading) {
  const fidonet::ReportPost post = echoPost();
  const std::string rule(79, '-');
  const std::vector<std::string> heading = {"   Name   In   Out", rule};
  // Two lines come before the heading, which puts the heading at 2 and 3 and the first row at 4.
  std::vector<std::string> lines = {"Board", ""};
  lines.insert(lines.end(), heading.begin(), heading.end());
  for (int i = 0; i < 400; ++i) lines.push_back("base " + std::to_string(i) + std::string(60, '.'));
  lines.push_back(rule);
  lines.push_back("Total");
  for (int i = 0; i < 300; ++i) lines.push_back("silent " + std::to_string(i) + std::string(60, ' '));

  const auto parts = fidonet::splitIntoMessages(post, lines, heading);
  // The rows stand at 4 to 403 and the closing rule at 404.
  std::vector<std::string> joined;
  std::size_t repeated = 0;
  std::size_t afterTable = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& part = parts[i];
    const bool repeats = i > 0 && part.size() > 2 && part[0] == heading[0] && part[1] == rule;
    // Repeated headings are left out of the joined lines, so their count is the index in the
    // original report of this part's first line.
    const std::size_t first = joined.size();
    // A part that starts at the closing rule still gets the heading; one that starts at "Total" or
    // later does not.
    EXPECT_EQ(repeats, i > 0 && first >= 4 && first <= 404);
    repeated += repeats ? 1 : 0;
    afterTable += i > 0 && first > 404 ? 1 : 0;
    joined.insert(joined.end(), part.begin() + (repeats ? 2 : 0), part.end());
    // Packed alone to show that the repeated heading is counted in the size limit. The 100 leaves
    // room for the names, the subject and the nulls.
    const std::string packet = fidonet::reportPacket(post, {part}, kWhen, 1);
    EXPECT_LE(packet.size(), fidonet::kPacketHeaderSize + 34 + 100 + fidonet::kMaxMessageText + 2);
  }
  // Both kinds of part must have occurred, or the check in the loop would have proved less than it
  // seems to.
  EXPECT_GE(repeated, 1U);
  EXPECT_GE(afterTable, 1U);
  EXPECT_EQ(joined, lines);
  // Without a heading, nothing is repeated.
  std::size_t plain = 0;
  for (const auto& part : fidonet::splitIntoMessages(post, lines)) plain += part.size();
  EXPECT_EQ(plain, lines.size());
}

TEST(ReportPost, EveryMessageNamesItsCharacterSetAndTheOffsetFromUtc) {
  struct Case {
    int minutes;
    std::string text;
  };
  // West of UTC the sign stands before the whole figure, so -330 minutes is -0530; east of it no
  // plus sign is written, and 765 minutes is 1245.
  for (const Case& c : std::vector<Case>{{0, "0000"}, {60, "0100"}, {-330, "-0530"}, {765, "1245"}, {-600, "-1000"}}) {
    SCOPED_TRACE(c.minutes);
    platform::LocalTime when = kWhen;
    when.utcOffsetMinutes = c.minutes;
    const std::string packet = fidonet::reportPacket(echoPost(), {{"row"}}, when, 1);
    // One search string pins the order too: the character set, the offset, then at once the first
    // row of the report.
    EXPECT_NE(packet.find("\x01"
                          "CHRS: CP437 2\r\x01TZUTC: " +
                          c.text + "\rrow\r"),
              std::string::npos);
  }
}

TEST(ReportPost, DefaultsFollowTheKindOfMail) {
  // The same settings are filled in step by step, so each post below also carries what was set for
  // the ones before it.
  fidonet::PostSettings settings;
  settings.dir = "in";
  settings.address = FtnAddress{1, 2, 3, 0};
  fidonet::ReportPost net = fidonet::resolvePost(settings, "  The Lost Byte  ");
  // With no destination set, the post goes to the sender's own address.
  EXPECT_EQ(net.to, (FtnAddress{1, 2, 3, 0}));
  EXPECT_EQ(net.toName + "|" + net.fromName + "|" + net.subject, "Sysop|Quorvex|Network mail traffic report");
  settings.area = "STATS";
  fidonet::ReportPost echo = fidonet::resolvePost(settings, "  The Lost Byte  ");
  // Setting an area turns the addressee from "Sysop" into "All", and the board's name, trimmed of
  // blanks, becomes the origin.
  EXPECT_EQ(echo.toName + "|" + echo.origin, "All|The Lost Byte");
  // The board's name as the status file holds it: any byte at all.
  const fidonet::ReportPost odd = fidonet::resolvePost(settings, std::string("\x01The\rLost\0Byte\n ", 16));
  // Control bytes each become a question mark, while the blank at the end is trimmed. The newline
  // before it is kept as a mark, not trimmed as white space.
  EXPECT_EQ(odd.origin, "?The?Lost?Byte?");
  // What the sysop typed on the host goes out in the board's code page.
  settings.fromName = "J\xC3\xBCrgen \xE2\x98\xBA";
  settings.subject = "Verkehr \xC3\xBC \xCE\xA3";
  settings.origin = "Caf\xC3\xA9 Nord";
  // UTF-8 pairs become single bytes of code page 437, C3 BC turning into 81 and CE A3 into E4; the
  // three-byte smiley becomes a question mark.
  const fidonet::ReportPost typed = fidonet::resolvePost(settings, "The Lost Byte");
  EXPECT_EQ(typed.fromName + "|" + typed.subject + "|" + typed.origin, "J\x81rgen ?|Verkehr \x81 \xE4|Caf\x82 Nord");
}

}  // namespace
}  // namespace qv::test
