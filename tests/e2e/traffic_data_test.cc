// The data files for scripts (--json, --csv) on whole runs: the report stays
// byte for byte what a run without them appends, the per-day series add up
// to the report's numbers, and a file that cannot be written where it is
// to go fails the run before the report and keeps the log.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/draw.h"
#include "support/e2e_board.h"

namespace qv::test {
namespace {

// Bases of every type, one skipped, and names the log uses that the board
// does not have.
class DataBoard : public ::testing::Test {
 protected:
  DataBoard() : board("Data \x84 Co") {
    board.addBase("^3Fido^5 Sysops", "FIDOSYS", kEchoMail);
    board.addBase("Caf\x82, \"Bar\"", "CAFE", kEchoMail);
    board.addBase("NetMail", "NETMAIL", kNetMail);
    board.addBase("Group News", "GRPNEWS", kGroupMail);
    board.addBase("Skipped", "SKIPME", kEchoMail);
    board.dir.write("BBS/SKIP.LST", "SKIPME\r\n");
  }

  // A random log: headers of real and impossible dates, traffic for the
  // board's names and others, noise.
  std::string randomLog(std::uint64_t seed) const {
    Draw draw(seed);
    static const char* kNames[] = {"FIDOSYS", "CAFE", "NETMAIL", "GRPNEWS", "SKIPME", "NOSUCH", "fidosys"};
    static const char* kMonths[] = {"Nov", "Dec", "Jan", "Xyz"};
    std::string log = "Log opened\r\n";
    for (int section = 0; section < 12; ++section) {
      log += "----------  Mon " + std::to_string(10 + draw.next(22)) + " " + draw.pick(kMonths) + " 9" +
             std::to_string(4 + draw.next(2)) + " 02:00:07  Mail run started\r\n";
      for (unsigned line = draw.next(6); line > 0; --line) {
        const std::string count = std::to_string(draw.next(50));
        log += draw.next(2) == 0
                   ? "  Inbound  (" + std::string(draw.pick(kNames)) + ") - " + count + " of 99 tossed\r\n"
                   : "  Outbound (" + std::string(draw.pick(kNames)) + "): " + count + " of 99 sent\r\n";
        if (draw.next(4) == 0) log += "  Purge    (FIDOSYS) - 7 of 9 removed\r\n";
      }
    }
    return log;
  }

  E2eBoard board;
};

std::int64_t sumOf(const nlohmann::json& days, const char* field) {
  std::int64_t sum = 0;
  for (const nlohmann::json& day : days) sum += day.at(field).get<std::int64_t>();
  return sum;
}

TEST_F(DataBoard, TheSeriesAddUpToTheReportWhichStaysTheSameAndEachFileHasItsLine) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    board.writeLog(randomLog(seed));
    board.dir.write("BBS/QUOR.VEX", "");
    const ProgramRun plain = board.run({"/N", "/G", "/X:SKIP.LST"});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    const std::string report = board.report();

    board.dir.write("BBS/QUOR.VEX", "");
    board.dir.mkdir("BBS/out");
    const ProgramRun run =
        board.run({"/N", "/G", "/X:SKIP.LST", "--json=out/run.json", "--csv=out/run.csv", "--html=out/run.html"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The console adds a line for each file, after the report's.
    std::string console = plain.output;
    const std::size_t afterReport = console.find(". . .\r\nDone:");
    ASSERT_NE(afterReport, std::string::npos) << console;
    console.insert(afterReport + 7,
                   "Writing JSON data to out/run.json. . .\r\nWriting CSV data to out/run.csv. . .\r\n"
                   "Writing traffic page to out/run.html. . .\r\n");
    EXPECT_EQ(run.output, console);
    EXPECT_EQ(board.report(), report);

    const nlohmann::json doc = nlohmann::json::parse(board.dir.read("BBS/out/run.json"));
    EXPECT_TRUE(board.dir.read("BBS/out/run.html").starts_with("<!DOCTYPE html>\n"));
    std::int64_t totalIn = 0, totalOut = 0;
    for (const nlohmann::json& base : doc.at("bases")) {
      EXPECT_EQ(sumOf(base.at("days"), "inbound"), base.at("inbound").get<std::int64_t>()) << base;
      EXPECT_EQ(sumOf(base.at("days"), "outbound"), base.at("outbound").get<std::int64_t>()) << base;
      totalIn += base.at("inbound").get<std::int64_t>();
      totalOut += base.at("outbound").get<std::int64_t>();
    }
    char totals[120];
    std::snprintf(totals, sizeof totals, "Total%36s%10lld %10lld\r\n", "", static_cast<long long>(totalIn),
                  static_cast<long long>(totalOut));
    EXPECT_NE(report.find(totals), std::string::npos) << report;
    EXPECT_EQ(doc.at("totals").at("inbound").get<std::int64_t>(), totalIn);

    // The CSV holds the same days, a row each.
    const std::string csv = board.dir.read("BBS/out/run.csv");
    std::size_t rows = 0;
    for (const nlohmann::json& base : doc.at("bases")) rows += base.at("days").size();
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), rows + 1);
  }
}

TEST_F(DataBoard, NamesBasesTypesAndOutsidersAsTheBoardHasThem) {
  board.writeLog(
      "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n"
      "  Inbound  (CAFE) - 3 of 3 tossed\r\n"
      "  Inbound  (SKIPME) - 4 of 4 tossed\r\n"
      "  Inbound  (GRPNEWS) - 5 of 5 tossed\r\n"
      "  Outbound (NOSUCH): 6 of 6 sent\r\n");
  const ProgramRun run = board.run({"/X:SKIP.LST", "/S", "--json=run.json", "--csv=run.csv"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json doc = nlohmann::json::parse(board.dir.read("BBS/run.json"));
  EXPECT_EQ(doc.at("board"), "Data \u00e4 Co");  // code page 437's 0x84
  // One header in the window: the period ends on its date.
  EXPECT_EQ(doc.at("period").at("text"), "12/05/94 to 12/05/94");
  EXPECT_EQ(doc.at("period").at("startDate"), "1994-12-05");
  EXPECT_EQ(doc.at("period").at("endDate"), "1994-12-05");
  EXPECT_EQ(doc.at("selection").at("skipList"), nlohmann::json::array({"SKIPME"}));
  ASSERT_EQ(doc.at("bases").size(), 2u);
  const nlohmann::json& cafe = doc.at("bases").at(1);
  EXPECT_EQ(cafe.at("boardNumber"), 1);
  EXPECT_EQ(cafe.at("name"), "Caf\u00e9, \"Bar\"");
  EXPECT_EQ(cafe.at("type"), "echomail");
  EXPECT_EQ(cafe.at("days"), nlohmann::json::parse(R"([{"date":"1994-12-05","inbound":3,"outbound":0}])"));
  EXPECT_EQ(doc.at("bases").at(0).at("name"), "Fido Sysops");
  EXPECT_EQ(doc.at("outsideSelection"), nlohmann::json::parse(R"([
      {"fileName":"GRPNEWS","status":"type not selected","boardNumber":3,"inbound":5,"outbound":0},
      {"fileName":"NOSUCH","status":"not on the board","boardNumber":null,"inbound":0,"outbound":6},
      {"fileName":"SKIPME","status":"skipped","boardNumber":4,"inbound":4,"outbound":0}])"));
  EXPECT_EQ(board.dir.read("BBS/run.csv"),
            "date,board_number,file_name,type,name,inbound,outbound\r\n"
            "1994-12-05,1,CAFE,echomail,\"Caf\u00e9, \"\"Bar\"\"\",3,0\r\n");
}

TEST_F(DataBoard, AFileThatCannotBeWrittenEndsTheRunBeforeTheReportAndKeepsTheLog) {
  const std::string log = "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n  Inbound  (CAFE) - 3 of 3\r\n";
  for (const char* option : {"--csv=", "--html="}) {
    board.writeLog(log);
    const ProgramRun run = board.run({"/P", std::string(option) + "no/such/dir/run.txt"});
    EXPECT_EQ(run.exitCode, 6) << option;
    EXPECT_TRUE(
        run.output.ends_with("Reading C:\\BBS\\DATA\\BOARDS.DAT . . .\r\n\r\n\r\nError writing "
                             "no/such/dir/run.txt\r\n\r\n"))
        << run.output;
    EXPECT_EQ(board.dir.read("BBS/TELEMAIL.LOG"), log);
    EXPECT_EQ(board.report(), "<missing>");
  }

  // A run that ends before its report writes no data file either.
  const ProgramRun early = board.run({"/E-", "--json=run.json", "--html=run.html"});
  EXPECT_EQ(early.exitCode, 7);
  EXPECT_FALSE(board.dir.exists("BBS/run.json"));
  EXPECT_FALSE(board.dir.exists("BBS/run.html"));
}

}  // namespace
}  // namespace qv::test
