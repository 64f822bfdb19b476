// The views of the traffic history on a fixed ledger's contents, byte for
// byte: what a sysop reads on the console and what a script parses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/history_views.h"

namespace qv {
namespace {

// The text tables below keep this 79-dash rule as long as their columns fit within it; a wider
// table gets a longer rule, as the seven-day one further down does.
const std::string kRule = std::string(79, '-') + "\r\n";

// The board as the last run saw it: a base reported on, a skipped one, one
// of a type not selected; DELTA and the others are no base of it.
history::BoardNames board() {
  // The standing decides what follows a name in the text views: BETA gets "(skipped)", ALPHA and
  // B1 get nothing. Names not added here, such as DELTA, C and B2, have no board name and come out
  // as not on the board, so adding one of them would change the expected texts below.
  history::BoardNames names;
  names.add("ALPHA", {"Alpha \u00c4rger", BaseStanding::OnTheBoard});
  names.add("BETA", {"B\u00f6rse", BaseStanding::Skipped});
  names.add("GAMMA", {"Gamma, \"G\"", BaseStanding::TypeNotSelected});
  names.add("B1", {"Base one", BaseStanding::OnTheBoard});
  return names;
}

// Each row holds the name, the inbound and outbound counts, the first and last inbound day, the
// first and last outbound day, and the number of days with traffic. The counts hold ties: ALPHA
// and GAMMA both have 10 inbound, and ALPHA, BETA and DELTA each total 15. DELTA has no inbound
// traffic, so its two inbound days are empty.
std::vector<history::NameTotal> totals() {
  return {{"ALPHA", {10, 5}, "1994-12-03", "1994-12-09", "1994-12-04", "1994-12-04", 3},
          {"BETA", {3, 12}, "1994-12-09", "1994-12-09", "1994-12-05", "1994-12-20", 4},
          {"GAMMA", {10, 1}, "1994-12-02", "1994-12-02", "1994-12-02", "1994-12-02", 1},
          {"DELTA", {0, 15}, "", "", "1994-12-06", "1994-12-06", 1}};
}

TEST(HistoryTotalsView, SortsLargestFirstWithTiesByNameAndCutsToTheTop) {
  struct Case {
    HistorySort sort;
    int top;
    std::string names;
  };
  // A top of 0 cuts nothing. Counts run from the largest down: the outbound counts 15, 12, 5 and 1
  // leave DELTA and BETA at a top of 2. By total, the three names tied at 15 stand in name order
  // and GAMMA's 11 falls off at a top of 3.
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
    const std::string csv = formatTotalsView(totals(), board(), "", "", view);
    std::string names;
    // Starts past the header line and takes the first cell of each row. This relies on names
    // without commas or quotes, and on a line end after every row, the last one too: without it
    // find would give npos, and npos + 2 wraps round to 1, back inside the header.
    for (std::size_t at = csv.find("\r\n") + 2; at < csv.size(); at = csv.find("\r\n", at) + 2) {
      names += csv.substr(at, csv.find(',', at) - at) + ",";
    }
    EXPECT_EQ(names, c.names) << static_cast<int>(c.sort);
  }
}

// The heading names the first and last day with traffic found, whatever
// days were asked for; a view cut to its top rows says whose total it
// gives, and gives every name's too.
TEST(HistoryTotalsView, TextAndJson) {
  HistoryViewSettings view;
  view.sort = HistorySort::Total;
  view.top = 2;
  // The span is taken from all four names before the cut: 1994-12-02 is GAMMA's day, though GAMMA
  // is not listed. It covers 19 days, both ends counted, so ALPHA's 15 messages give 15 / 19 =
  // 0.79, shown as 0.8; the 30 of the two listed names give 1.6 and all 56 give 2.9.
  EXPECT_EQ(formatTotalsView(totals(), board(), "1994-11-01", "", view),
            "Messages per base, 1994-12-02 to 1994-12-20\r\n"
            "\r\n"
            "Base         Inbound    Outbound       Total   Days  Per day  Name\r\n" +
                kRule +
                "ALPHA             10           5          15      3      0.8  Alpha \u00c4rger\r\n"
                "BETA               3          12          15      4      0.8  B\u00f6rse (skipped)\r\n" +
                kRule +
                "Total             13          17          30             1.6  of these 2\r\n"
                "Total             23          33          56             2.9  of all 4\r\n"
                "\r\n"
                "Days: with traffic. Per day: over the 19 days 1994-12-02 to 1994-12-20.\r\n"
                "\r\n"
                "First and last day with traffic each way\r\n"
                "\r\n"
                "Base      First in    Last in     First out   Last out    Name\r\n" +
                kRule +
                "ALPHA     1994-12-03  1994-12-09  1994-12-04  1994-12-04  Alpha \u00c4rger\r\n"
                "BETA      1994-12-09  1994-12-09  1994-12-05  1994-12-20  B\u00f6rse (skipped)\r\n");
  // With no cut, a single total row remains and needs no note on whose total it is; with no days
  // asked for, the heading says that every recorded day counts.
  view.top = 0;
  const std::string whole = formatTotalsView(totals(), board(), "", "", view);
  EXPECT_TRUE(whole.starts_with("Messages per base, every day recorded, 1994-12-02 to 1994-12-20\r\n")) << whole;
  EXPECT_NE(whole.find(kRule + "Total             23          33          56             2.9\r\n"), std::string::npos)
      << whole;
  // A name without inbound traffic gets dashes for both inbound days, not blanks, so the columns
  // stay readable.
  EXPECT_NE(whole.find("DELTA     -           -           1994-12-06  1994-12-06  (not on the board)\r\n"),
            std::string::npos)
      << whole;
  view.format = HistoryFormat::Csv;
  // The match begins at the total column and runs across the line end into ALPHA's row, which ties
  // the column order to the order of the values. Status has a column of its own here instead of a
  // note after the name.
  EXPECT_NE(formatTotalsView(totals(), board(), "", "", view)
                .find(",total,board_name,status,first_inbound,last_inbound,first_outbound,last_outbound,"
                      "days_with_traffic,per_day\r\nALPHA,10,5,15,Alpha \u00c4rger,on the board,1994-12-03,1994-12-09,"
                      "1994-12-04,1994-12-04,3,0.8\r\n"),
            std::string::npos);
  view.format = HistoryFormat::Text;
  // Without traffic, the days asked for.
  EXPECT_TRUE(
      formatTotalsView({}, board(), "", "1994-12-11", view).starts_with("Messages per base, up to 1994-12-11\r\n"));
  EXPECT_TRUE(
      formatTotalsView({}, board(), "1994-12-11", "", view).starts_with("Messages per base, from 1994-12-11\r\n"));
  view.top = 2;
  view.format = HistoryFormat::Json;
  // The cut applies to the names and to "totals"; "allNames" and "allTotals" still cover all four.
  // The days asked for stand apart from the days found: "since" repeats the request, "until" is
  // null because none was given, and "first", "last" and "days" describe the traffic.
  EXPECT_EQ(formatTotalsView(totals(), board(), "1994-11-01", "", view),
            R"({
  "schemaVersion": 1,
  "view": "totals",
  "since": "1994-11-01",
  "until": null,
  "first": "1994-12-02",
  "last": "1994-12-20",
  "days": 19,
  "names": [
    {
      "name": "ALPHA",
      "boardName": "Alpha Ärger",
      "status": "on the board",
      "inbound": 10,
      "outbound": 5,
      "firstInbound": "1994-12-03",
      "lastInbound": "1994-12-09",
      "firstOutbound": "1994-12-04",
      "lastOutbound": "1994-12-04",
      "daysWithTraffic": 3,
      "perDay": 0.8
    },
    {
      "name": "BETA",
      "boardName": "Börse",
      "status": "skipped",
      "inbound": 3,
      "outbound": 12,
      "firstInbound": "1994-12-09",
      "lastInbound": "1994-12-09",
      "firstOutbound": "1994-12-05",
      "lastOutbound": "1994-12-20",
      "daysWithTraffic": 4,
      "perDay": 0.8
    }
  ],
  "totals": {
    "inbound": 13,
    "outbound": 17
  },
  "allNames": 4,
  "allTotals": {
    "inbound": 23,
    "outbound": 33
  }
}
)");
}

// Each row holds the board number, file name, type, name, last inbound day and last outbound day.
// An empty day means no such traffic was ever recorded.
std::vector<history::BaseLastTraffic> lastTraffic() {
  return {{0, "NETMAIL", "netmail", "NetMail", "1994-12-20", "1994-12-01"},
          {1, "FIDOSYS", "echomail", "Fido, \"Sysops\"", "1994-11-01", ""},
          {4, "LOCAL", "echomail", "Local", "", ""}};
}

TEST(HistorySilentView, EveryBaseWithItsLastDaysAndTheDaysSince) {
  // Days since are plain calendar differences: 1994-12-20 is 1 day back, 1994-12-01 is 20, and
  // 1994-11-01 is 30 + 20 = 50. A base with no recorded day shows "never" and a dash, since there
  // is no day to count from.
  const CalendarDay today{1994, 12, 21};
  EXPECT_EQ(formatSilentView(lastTraffic(), today, HistoryViewSettings{}),
            "Last traffic of the bases of the last run, days since, as of 1994-12-21\r\n"
            "\r\n"
            "Base      Board  Last inbound   Days  Last outbound  Days  Name\r\n" +
                kRule +
                "NETMAIL       0  1994-12-20        1  1994-12-01       20  NetMail\r\n"
                "FIDOSYS       1  1994-11-01       50  never             -  Fido, \"Sysops\"\r\n"
                "LOCAL         4  never             -  never             -  Local\r\n");
}

TEST(HistorySilentView, OnlyThoseSilentLongEnoughEachWay) {
  HistoryViewSettings view;
  // The limit itself counts as silent: NETMAIL's last outbound day is exactly 20 days back and is
  // listed, while its inbound day, 1 day back, is not. A base that never had traffic in a
  // direction is listed whatever the limit. The limit also splits the view into one list per
  // direction, each with its own total.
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
  // Both lists share one table here, told apart by the direction column, so FIDOSYS and LOCAL
  // appear twice. "Never" becomes two empty cells, which a script can tell from a count of 0 days.
  EXPECT_EQ(formatSilentView(lastTraffic(), today, view),
            "direction,board_number,file_name,type,name,last,days_since,status\r\n"
            "inbound,1,FIDOSYS,echomail,\"Fido, \"\"Sysops\"\"\",1994-11-01,50,on the board\r\n"
            "inbound,4,LOCAL,echomail,Local,,,on the board\r\n"
            "outbound,0,NETMAIL,netmail,NetMail,1994-12-01,20,on the board\r\n"
            "outbound,1,FIDOSYS,echomail,\"Fido, \"\"Sysops\"\"\",,,on the board\r\n"
            "outbound,4,LOCAL,echomail,Local,,,on the board\r\n");
}

TEST(HistoryDaysView, CsvRowsPerDayAndNameWithTraffic) {
  history::LastDays days;
  days.days = {"1994-12-30", "1994-12-31"};
  // The count pairs of a name stand in the order of the days above, followed by the name's sum. A
  // pair of zeros writes no row, so two names over two days give two rows, not four.
  days.names = {{"A,B", {{1, 2}, {0, 0}}, {1, 2}}, {"C", {{0, 0}, {5, 0}}, {5, 0}}};
  EXPECT_EQ(formatDaysView(days, board(), HistoryFormat::Csv),
            "date,name,inbound,outbound,board_name,status\r\n1994-12-30,\"A,B\",1,2,,not on the board\r\n"
            "1994-12-31,C,5,0,,not on the board\r\n");
  EXPECT_EQ(formatDaysView(history::LastDays{}, board(), HistoryFormat::Text), "No day with traffic recorded.\r\n");
}

// Four- and five-digit counts widen their columns, and the rules with them,
// so every cell stays under its day.
TEST(HistoryDaysView, WideCountsWidenTheColumnsAndTheRule) {
  history::LastDays days;
  days.days = {"1994-12-30", "1994-12-31"};
  // The widest cell is not in a base's row but in the total row: 1523 + 9000 = 10523 inbound and
  // 1012 outbound make "10523/1012", ten characters. With a space before it, each day column is 11
  // wide. The widths must therefore be worked out after the sums.
  days.names = {{"B1", {{1523, 1012}, {0, 0}}, {1523, 1012}}, {"B2", {{9000, 0}, {3, 4}}, {9003, 4}}};
  const std::string rule = std::string(8 + 2 * 11 + 15, '-') + "\r\n";
  // Eight characters of name, two day columns of 11 and a total of 15 make 45, which is below 79,
  // so the usual rule stays.
  EXPECT_EQ(formatDaysView(days, board(), HistoryFormat::Text),
            "Messages per day, inbound/outbound, 1994-12-30 to 1994-12-31\r\n"
            "\r\n"
            "Base             30         31          Total  Name\r\n" +
                kRule +
                "B1        1523/1012          -      1523/1012  Base one\r\n"
                "B2           9000/0        3/4         9003/4  (not on the board)\r\n" +
                kRule + "Total    10523/1012        3/4     10526/1016  every name, on the board or not\r\n");
  // Seven day columns make 8 + 77 + 15 = 100, past the usual rule. The resize keeps the first two
  // pairs of each name and fills the rest with 1/1; the stored sums stay as they were, since only
  // the layout is checked from here on.
  days.days.assign(7, "1994-12-31");
  for (history::NameDays& name : days.names) name.days.resize(7, {1, 1});
  const std::string text = formatDaysView(days, board(), HistoryFormat::Text);
  const std::string wide = std::string(8 + 7 * 11 + 15, '-') + "\r\n";
  // The line end on both sides of the dashes makes this an exact length check: a longer rule would
  // not match.
  EXPECT_NE(text.find("\r\n" + wide), std::string::npos) << text;
  // Every row's columns end where the rule does; the base's name follows.
  for (std::size_t at = text.find(wide) + wide.size(), end = 0; (end = text.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    const std::string row = text.substr(at, end - at);
    if (row.starts_with("---")) continue;
    // Has to be an ASSERT, because the next check reads a character at a fixed place and a shorter
    // row would be read past its end. The size of the rule includes its two line end characters,
    // so the columns end at index 99.
    ASSERT_GE(row.size(), wide.size() - 2) << row;
    EXPECT_NE(row[wide.size() - 3], ' ') << row;
    // A row either stops with its last column or goes on with two spaces before the name.
    EXPECT_TRUE(row.size() == wide.size() - 2 || row.substr(wide.size() - 2, 2) == "  ") << row;
  }
}

TEST(HistoryDaysView, TextWithControlCharactersShownAndJsonAsTheLibraryLaysItOut) {
  history::LastDays days;
  days.days = {"1994-12-30", "1994-12-31"};
  // The name is an escape sequence that would clear a terminal if it were printed raw. The text
  // view writes the escape character as "^[", and the padding counts those two visible characters.
  days.names = {{"\x1b[2J", {{1, 2}, {0, 0}}, {1, 2}}, {"C", {{0, 0}, {5, 0}}, {5, 0}}};
  EXPECT_EQ(formatDaysView(days, board(), HistoryFormat::Text),
            "Messages per day, inbound/outbound, 1994-12-30 to 1994-12-31\r\n"
            "\r\n"
            "Base          30      31          Total  Name\r\n" +
                kRule +
                "^[[2J        1/2       -            1/2  (not on the board)\r\n"
                "C              -     5/0            5/0  (not on the board)\r\n" +
                kRule + "Total        1/2     5/0            6/2  every name, on the board or not\r\n");
  EXPECT_EQ(formatDaysView(days, board(), HistoryFormat::Json), R"({
  "schemaVersion": 1,
  "view": "days",
  "days": [
    "1994-12-30",
    "1994-12-31"
  ],
  "names": [
    {
      "name": "\u001b[2J",
      "boardName": null,
      "status": "not on the board",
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
      "boardName": null,
      "status": "not on the board",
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
  // With no traffic every outer key is still there, with empty lists and zero sums, so a script
  // needs no special case.
  EXPECT_EQ(formatDaysView(history::LastDays{}, board(), HistoryFormat::Json), R"({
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
