// The views of the traffic history on a fixed ledger's contents, byte for
// byte: what a sysop reads on the console and what a script parses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/history_views.h"

namespace qv {
namespace {

const std::string kRule = std::string(79, '-') + "\r\n";

std::vector<history::NameTotal> totals() {
  return {{"ALPHA", {10, 5}}, {"BETA", {3, 12}}, {"GAMMA", {10, 1}}, {"DELTA", {0, 15}}};
}

TEST(HistoryTotalsView, SortsLargestFirstWithTiesByNameAndCutsToTheTop) {
  struct Case {
    HistorySort sort;
    int top;
    std::string names;
  };
  const std::vector<Case> cases = {
      {HistorySort::Name, 0, "ALPHA,BETA,DELTA,GAMMA,"},
      {HistorySort::Inbound, 0, "ALPHA,GAMMA,BETA,DELTA,"},
      {HistorySort::Outbound, 2, "DELTA,BETA,"},
      {HistorySort::Total, 3, "ALPHA,BETA,DELTA,"},
  };
  for (const Case& c : cases) {
    HistoryViewSettings view;
    view.sort = c.sort;
    view.top = c.top;
    view.format = HistoryFormat::Csv;
    const std::string csv = formatTotalsView(totals(), "", "", view);
    std::string names;
    for (std::size_t at = csv.find("\r\n") + 2; at < csv.size(); at = csv.find("\r\n", at) + 2) {
      names += csv.substr(at, csv.find(',', at) - at) + ",";
    }
    EXPECT_EQ(names, c.names) << static_cast<int>(c.sort);
  }
}

TEST(HistoryTotalsView, TextAndJson) {
  HistoryViewSettings view;
  view.sort = HistorySort::Total;
  view.top = 2;
  EXPECT_EQ(formatTotalsView(totals(), "1994-12-01", "", view),
            "Messages per base, 1994-12-01 to today\r\n"
            "\r\n"
            "Base         Inbound    Outbound       Total\r\n" +
                kRule +
                "ALPHA             10           5          15\r\n"
                "BETA               3          12          15\r\n" +
                kRule + "Total             13          17          30\r\n");
  view.format = HistoryFormat::Json;
  EXPECT_EQ(formatTotalsView(totals(), "1994-12-01", "", view),
            R"({
  "schemaVersion": 1,
  "view": "totals",
  "since": "1994-12-01",
  "until": null,
  "names": [
    {
      "name": "ALPHA",
      "inbound": 10,
      "outbound": 5
    },
    {
      "name": "BETA",
      "inbound": 3,
      "outbound": 12
    }
  ],
  "totals": {
    "inbound": 13,
    "outbound": 17
  }
}
)");
}

std::vector<history::BaseLastTraffic> lastTraffic() {
  return {{0, "NETMAIL", "netmail", "NetMail", "1994-12-20", "1994-12-01"},
          {1, "FIDOSYS", "echomail", "Fido, \"Sysops\"", "1994-11-01", ""},
          {4, "LOCAL", "echomail", "Local", "", ""}};
}

TEST(HistorySilentView, EveryBaseWithItsLastDaysAndTheDaysSince) {
  const CalendarDay today{1994, 12, 21};
  EXPECT_EQ(formatSilentView(lastTraffic(), today, HistoryViewSettings{}),
            "Last traffic of the bases of the last run, days since, as of 1994-12-21\r\n"
            "\r\n"
            "Base      Board  Last inbound   Days  Last outbound  Days\r\n" +
                kRule +
                "NETMAIL       0  1994-12-20        1  1994-12-01       20\r\n"
                "FIDOSYS       1  1994-11-01       50  never             -\r\n"
                "LOCAL         4  never             -  never             -\r\n");
}

TEST(HistorySilentView, OnlyThoseSilentLongEnoughEachWay) {
  HistoryViewSettings view;
  view.silentDays = 20;
  const CalendarDay today{1994, 12, 21};
  EXPECT_EQ(formatSilentView(lastTraffic(), today, view),
            "No inbound traffic for 20 days or more, as of 1994-12-21:\r\n"
            "\r\n"
            "FIDOSYS       1  1994-11-01       50  Fido, \"Sysops\"\r\n"
            "LOCAL         4  never             -  Local\r\n"
            "\r\n"
            "Total:  2 of 3\r\n"
            "\r\n"
            "No outbound traffic for 20 days or more, as of 1994-12-21:\r\n"
            "\r\n"
            "NETMAIL       0  1994-12-01       20  NetMail\r\n"
            "FIDOSYS       1  never             -  Fido, \"Sysops\"\r\n"
            "LOCAL         4  never             -  Local\r\n"
            "\r\n"
            "Total:  3 of 3\r\n");
  view.format = HistoryFormat::Csv;
  EXPECT_EQ(formatSilentView(lastTraffic(), today, view),
            "direction,board_number,file_name,type,name,last,days_since\r\n"
            "inbound,1,FIDOSYS,echomail,\"Fido, \"\"Sysops\"\"\",1994-11-01,50\r\n"
            "inbound,4,LOCAL,echomail,Local,,\r\n"
            "outbound,0,NETMAIL,netmail,NetMail,1994-12-01,20\r\n"
            "outbound,1,FIDOSYS,echomail,\"Fido, \"\"Sysops\"\"\",,\r\n"
            "outbound,4,LOCAL,echomail,Local,,\r\n");
}

TEST(HistoryDaysView, CsvRowsPerDayAndNameWithTraffic) {
  history::LastDays days;
  days.days = {"1994-12-30", "1994-12-31"};
  days.names = {{"A,B", {{1, 2}, {0, 0}}, {1, 2}}, {"C", {{0, 0}, {5, 0}}, {5, 0}}};
  EXPECT_EQ(formatDaysView(days, HistoryFormat::Csv),
            "date,name,inbound,outbound\r\n1994-12-30,\"A,B\",1,2\r\n1994-12-31,C,5,0\r\n");
  EXPECT_EQ(formatDaysView(history::LastDays{}, HistoryFormat::Text), "No day with traffic recorded.\r\n");
}

TEST(HistoryDaysView, TextWithControlCharactersShownAndJsonAsTheLibraryLaysItOut) {
  history::LastDays days;
  days.days = {"1994-12-30", "1994-12-31"};
  days.names = {{"\x1b[2J", {{1, 2}, {0, 0}}, {1, 2}}, {"C", {{0, 0}, {5, 0}}, {5, 0}}};
  EXPECT_EQ(formatDaysView(days, HistoryFormat::Text),
            "Messages per day, inbound/outbound, 1994-12-30 to 1994-12-31\r\n"
            "\r\n"
            "Base          30      31          Total\r\n" +
                kRule +
                "^[[2J        1/2       -            1/2\r\n"
                "C              -     5/0            5/0\r\n" +
                kRule + "Total        1/2     5/0            6/2\r\n");
  EXPECT_EQ(formatDaysView(days, HistoryFormat::Json), R"({
  "schemaVersion": 1,
  "view": "days",
  "days": [
    "1994-12-30",
    "1994-12-31"
  ],
  "names": [
    {
      "name": "\u001b[2J",
      "inbound": 1,
      "outbound": 2,
      "days": [
        {
          "date": "1994-12-30",
          "inbound": 1,
          "outbound": 2
        }
      ]
    },
    {
      "name": "C",
      "inbound": 5,
      "outbound": 0,
      "days": [
        {
          "date": "1994-12-31",
          "inbound": 5,
          "outbound": 0
        }
      ]
    }
  ],
  "totals": {
    "inbound": 6,
    "outbound": 2
  }
}
)");
  EXPECT_EQ(formatDaysView(history::LastDays{}, HistoryFormat::Json), R"({
  "schemaVersion": 1,
  "view": "days",
  "days": [],
  "names": [],
  "totals": {
    "inbound": 0,
    "outbound": 0
  }
}
)");
}

}  // namespace
}  // namespace qv
