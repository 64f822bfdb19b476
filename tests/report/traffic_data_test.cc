#include "report/traffic_data.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace qv {
namespace {

// The document is written as it goes; it must be JSON that a real parser
// takes, hold what was given, and be laid out as the library lays out the
// same document, so a script's diff of two runs shows only what changed.
TEST(TrafficJson, WrittenAsItGoesReadsAsTheLibraryWritesIt) {
  TrafficData empty;  // every list empty, every optional text null
  TrafficData full;
  full.version = "1.2.0";
  full.generated = "2026-12-17T03:45:13+01:00";
  full.board = "Quotes \" and \\ back\tslash \x01 \xc3\xa4";
  full.fromText = "12/01/94";
  full.fromIso = "1994-12-01";
  full.periodText = "12/01/94 to 12/05/94";
  full.echoMail = true;
  full.skipList = {"SKIPME", "A\"B"};
  full.bases = {{0, "FIDOSYS", "echomail", "Fido \xff Sysops", 3, 0, {{"1994-12-05", 3, 0}, {"", 0, 0}}},
                {4, "EMPTY", "netmail", "", 0, 7, {}}};
  full.outside = {{"NOSUCH", "not on the board", -1, 1, 2}, {"SKIPME", "skipped", 9, 0, 4}};
  for (const TrafficData* data : {&empty, &full}) {
    const std::string text = formatTrafficJson(*data);
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(text, doc.dump(2) + "\n");
  }
  const nlohmann::json doc = nlohmann::json::parse(formatTrafficJson(full));
  EXPECT_EQ(doc.at("board"), "Quotes \" and \\ back\tslash \x01 \xc3\xa4");
  EXPECT_EQ(doc.at("bases").at(0).at("name"), "Fido \xef\xbf\xbd Sysops");  // a byte that is not UTF-8, replaced
  EXPECT_TRUE(doc.at("bases").at(0).at("days").at(1).at("date").is_null());
  EXPECT_TRUE(doc.at("requested").at("to").is_null());
  EXPECT_EQ(doc.at("totals"), nlohmann::json({{"inbound", 3}, {"outbound", 7}}));
  EXPECT_EQ(doc.at("noInbound").at(0).at("fileName"), "EMPTY");
  EXPECT_EQ(doc.at("noOutbound").at(0).at("boardNumber"), 0);
  EXPECT_TRUE(doc.at("outsideSelection").at(0).at("boardNumber").is_null());
  EXPECT_EQ(doc.at("outsideSelection").at(1).at("boardNumber"), 9);
}

}  // namespace
}  // namespace qv
