// The traffic page as text: names escaped wherever they land, a bar pair for
// every day of the window, and the size of a big board's page. The browser
// test (tests/browser) checks what a reader sees and does.
#include "report/traffic_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "report/html_text.h"
#ifndef _WIN32
#include "support/run_program.h"
#endif
#include "support/temp_dir.h"

namespace qv::test {
namespace {

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

TEST(HtmlEscaped, MarkupReadsAsTextInElementsAndAttributes) {
  struct Case {
    std::string text, escaped;
  } cases[] = {
      {"Fido Sysops", "Fido Sysops"},
      {"", ""},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
      {"</script><script>", "&lt;/script&gt;&lt;script&gt;"},
      {"a & b \"c\" 'd'", "a &amp; b &quot;c&quot; &#39;d&#39;"},
      {"&amp;", "&amp;amp;"},  // a reference the board holds stays the text it is
      {"Caf\u00e9 \u2591\u2592", "Caf\u00e9 \u2591\u2592"},
      {"tab\tline\r\nend", "tab\tline\r\nend"},
      {std::string("nul\0bel\a del\x7f", 13), "nul\uFFFDbel\uFFFD del\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(htmlEscaped(c.text), c.escaped) << c.text;
}

TEST(TrafficPage, NamesFromTheBoardAndTheLogNeverBecomeMarkup) {
  const std::vector<std::string> hostile = {"<script>window.x=1</script>",
                                            "</script><script>window.y=1//",
                                            "\"><svg onload=window.z=1>",
                                            "<img src=x onerror='window.w=1'>",
                                            "<!--",
                                            "]]><style>body{display:none}</style>"};
  TrafficData data;
  data.board = hostile[0];
  data.version = hostile[1];
  data.generated = hostile[2];
  data.periodText = hostile[3];
  for (std::size_t k = 0; k < hostile.size(); ++k) {
    BaseTraffic base;
    base.name = hostile[k];
    base.fileName = hostile[(k + 1) % hostile.size()];
    base.inbound = static_cast<std::int64_t>(k);  // the first has none: it is listed below the table too
    base.days = {{"1994-12-05", base.inbound, 0}};
    data.bases.push_back(base);
  }
  data.outside = {{hostile[4], hostile[5], -1, 1, 2}};
  const std::string page = formatTrafficPage(data);
  for (const std::string& name : hostile) {
    EXPECT_EQ(page.find(name), std::string::npos) << name;
    EXPECT_NE(page.find(htmlEscaped(name)), std::string::npos) << name;
  }
  EXPECT_EQ(countOf(page, "<script"), 1u);  // the page's own
  EXPECT_EQ(countOf(page, "</script>"), 1u);
  EXPECT_EQ(countOf(page, "<style"), 1u);
}

// The policy lets the page's own script run and nothing else: its hash, as
// Python's hashlib computes it from the text between the script tags (on
// the build host: the page is the same bytes on Windows).
#ifndef _WIN32
TEST(TrafficPage, ThePolicyRunsOnlyThePagesOwnScriptAndKeepsLinksAndFormsHome) {
  TrafficData data;
  data.board = "The Lost Byte";
  const std::string page = formatTrafficPage(data);
  const std::string open = "<script>";
  const std::size_t start = page.find(open) + open.size();
  TempDir dir;
  dir.write("script.js", page.substr(start, page.find("</script>") - start));
  const ProgramRun run = runCommand({"/usr/bin/python3", "-c",
                                     "import base64, hashlib, sys\n"
                                     "print(base64.b64encode(hashlib.sha256(open(sys.argv[1], 'rb').read())"
                                     ".digest()).decode(), end='')",
                                     dir.at("script.js")},
                                    {});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  const std::size_t at = page.find(meta) + meta.size();
  EXPECT_EQ(page.substr(at, page.find('"', at) - at),
            "default-src 'none'; style-src 'unsafe-inline'; script-src 'sha256-" + run.output +
                "'; img-src data:; base-uri 'none'; form-action 'none'");
}
#endif

TEST(TrafficPage, EveryDayOfTheWindowHasItsBarsAndUndatedTrafficIsTold) {
  TrafficData data;
  data.startIso = "1994-12-30";
  data.endIso = "1995-01-02";
  BaseTraffic base;
  base.name = "Fido";
  base.inbound = 5;
  base.outbound = 1;
  base.days = {{"", 2, 0}, {"1994-12-31", 3, 1}};
  data.bases.push_back(base);
  const std::string page = formatTrafficPage(data);
  EXPECT_EQ(countOf(page, "<g><title>"), 4u);
  for (const char* day : {"<title>1994-12-30: 0 in, 0 out</title>", "<title>1994-12-31: 3 in, 1 out</title>",
                          "<title>1995-01-01: 0 in, 0 out</title>", "<title>1995-01-02: 0 in, 0 out</title>"}) {
    EXPECT_NE(page.find(day), std::string::npos) << day;
  }
  EXPECT_NE(page.find("Not in the charts: 2 in, 0 out in sections whose header names no calendar date."),
            std::string::npos);
  // The base's own chart puts its one dated day in the window's second place.
  EXPECT_NE(page.find("<path class=\"i\" d=\"M1.5 10v-10\"/><path class=\"o\" d=\"M1.5 10v3\"/>"), std::string::npos);

  // Without a dated day or a period's end there is no chart, and no base's chart.
  data.startIso = data.endIso = "";
  data.bases[0].days = {{"", 5, 1}};
  const std::string undated = formatTrafficPage(data);
  EXPECT_EQ(countOf(undated, "<svg"), 0u);
  EXPECT_NE(undated.find("No section of the window has a calendar date."), std::string::npos);
}

// A window whose dates lie far apart (a mistyped year in a header) or a
// long history draws at most 90 days: the last days with traffic, the rest
// told in a line; a span of up to 90 days keeps every day.
TEST(TrafficPage, TheChartsShowAtMost90DaysHoweverFarApartTheDates) {
  std::vector<DayTraffic> century;  // 100 days of 1990, and a year typed 2089
  for (int day = 0; day < 100; ++day) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::year{1990} / 1 / 1} +
                                           std::chrono::days{day}};
    char iso[16];
    std::snprintf(iso, sizeof iso, "1990-%02u-%02u", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()));
    century.push_back({iso, 1, 0});
  }
  century.push_back({"2089-12-31", 0, 5});
  struct Case {
    const char* what;
    std::string start, end;
    std::vector<DayTraffic> days;
    bool history;
    std::size_t bars;
    std::string told;  // "" for nothing left out
  } cases[] = {
      {"years apart", "1990-01-01", "2089-12-31", century, false, 90,
       "Not in the charts: 11 in, 0 out on 11 earlier days with traffic."},
      {"90 days", "1994-12-01", "1995-02-28", {{"1994-12-24", 1, 1}}, false, 90, ""},
      {"91 days", "1994-12-01", "1995-03-01", {{"1994-12-24", 1, 1}}, false, 1, ""},
      {"history years apart", "2026-12-16", "2026-12-16", {{"1990-01-01", 1, 0}, {"2089-12-31", 0, 5}}, true, 2, ""},
  };
  for (const Case& c : cases) {
    TrafficData data;
    data.startIso = c.start;
    data.endIso = c.end;
    data.bases.push_back({0, "FIDO", "echomail", "Fido", 1, 1, c.days});
    const PageHistory history{90, {2026, 12, 16}, {}};
    const std::string page = formatTrafficPage(data, c.history ? &history : nullptr);
    EXPECT_EQ(countOf(page, "<g><title>"), c.bars) << c.what;
    EXPECT_EQ(page.find("Not in the charts: ") != std::string::npos, !c.told.empty()) << c.what;
    if (!c.told.empty()) {
      EXPECT_NE(page.find(c.told), std::string::npos) << c.what;
    }
    const bool everyDay = c.bars == 90 && c.told.empty();
    EXPECT_EQ(page.find("each day from") != std::string::npos, everyDay) << c.what;
    EXPECT_EQ(page.find("only those (the days between without traffic left out)") != std::string::npos, !everyDay)
        << c.what;
    EXPECT_LT(page.size(), 64u << 10) << c.what;
  }
}

// The chart's scale: a number at each of its lines, in steps of 1, 2 or 5
// times a power of ten, the top line at or just above the busiest day.
TEST(TrafficPage, TheChartHasAScaleOfRoundNumbers) {
  struct Case {
    std::int64_t most;
    std::string scale, lines;
  } cases[] = {
      {37, "40 30 20 10 0", "M0 60H300M0 120H300M0 180H300"},
      {41, "50 40 30 20 10 0", "M0 48H300M0 96H300M0 144H300M0 192H300"},
      {101, "150 100 50 0", "M0 80H300M0 160H300"},
      {3, "3 2 1 0", "M0 80H300M0 160H300"},
      {0, "1 0", ""},
      {1'000'000, "1000000 800000 600000 400000 200000 0", "M0 48H300M0 96H300M0 144H300M0 192H300"},
  };
  for (const Case& c : cases) {
    TrafficData data;
    data.startIso = data.endIso = "2026-12-16";
    data.bases.push_back({0, "FIDO", "echomail", "Fido", c.most, 0, {{"2026-12-16", c.most, 0}}});
    const std::string page = formatTrafficPage(data);
    std::string scale = " " + c.scale;
    for (std::size_t at = 0; (at = scale.find(' ', at)) != std::string::npos;) scale.replace(at, 1, "</span><span>");
    scale = "<div class=\"scale\" aria-hidden=\"true\">" + scale.substr(7) + "</span></div>";
    EXPECT_NE(page.find(scale), std::string::npos) << c.most << "\n" << scale;
    const std::string top = c.scale.substr(0, c.scale.find(' '));
    EXPECT_NE(page.find("Full height: " + top + " messages"), std::string::npos) << c.most;
    EXPECT_EQ(page.find("<path class=\"grid\" d=\"" + c.lines + "\"/>") != std::string::npos, !c.lines.empty())
        << c.most;
    // One day spans the width of 30 (300 units), its bars in the middle.
    const std::int64_t height = std::llround(240.0 * static_cast<double>(c.most) / std::stod(top));
    EXPECT_NE(page.find("<rect class=\"i\" x=\"146\" y=\"" + std::to_string(240 - height) + "\" width=\"4\" height=\"" +
                        std::to_string(height) + "\"/>"),
              std::string::npos)
        << c.most;
  }
}

// With the history the charts show other days than the run's window: each
// section says which days it shows, and the bases' numbers are there for
// the run and for the history's days, each base's chart beside the latter.
TEST(TrafficPage, EachSectionSaysWhichDaysItShows) {
  TrafficData data;
  data.periodText = "12/16/26 to 12/16/26";
  data.startIso = data.endIso = "2026-12-16";
  data.bases.push_back({0, "LINUX", "echomail", "Linux Help", 0, 0, {{"2026-11-20", 5, 1}, {"2026-11-21", 2, 0}}});
  data.bases.push_back({1, "BOERSE", "echomail", "B\u00f6rse", 1, 2, {{"2026-12-16", 1, 2}}});
  const PageHistory history{3,
                            {2026, 12, 16},
                            {{0, "LINUX", "echomail", "Linux Help", "2026-11-21", "2026-11-20"},
                             {1, "BOERSE", "echomail", "B\u00f6rse", "2026-12-16", "2026-12-16"}}};
  const auto day = [](const char* iso) { return std::string("<time datetime=\"") + iso + "\">" + iso + "</time>"; };
  const std::string window = "In this run's window, from " + day("2026-12-16") + " to " + day("2026-12-16") + ".";
  const std::string page = formatTrafficPage(data, &history);
  for (const std::string& text :
       {"<p class=\"period\">From the traffic history: its last 3 days with traffic, each day from " +
            day("2026-11-20") + " to " + day("2026-12-16") + ".</p>",
        "<p class=\"period\">" + window + " The traffic history's days are in the next table.</p>",
        "<p class=\"period\">From the traffic history: its last 3 days with traffic, each day from " +
            day("2026-11-20") + " to " + day("2026-12-16") + ", as in the chart above.</p>",
        "<h2 id=\"no-inbound\">Bases without inbound traffic</h2>\n<p class=\"period\">" + window + "</p>",
        "<p class=\"period\">From the whole traffic history; the days since count to " + day("2026-12-16") + ".</p>",
        // Linux Help: quiet tonight, busy in November; the run's table has no chart of days, the history's has.
        std::string("LINUX</span></th><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">0</td></tr>"),
        std::string("LINUX</span></th><td class=\"num\">7</td><td class=\"num\">1</td><td class=\"num\">8</td>"
                    "<td class=\"spark\"><svg"),
        std::string("<tfoot><tr><th scope=\"row\">Total</th><td class=\"num\">8</td><td class=\"num\">3</td>"
                    "<td class=\"num\">11</td><td></td></tr></tfoot>")}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(countOf(page, "<p class=\"period\">"), countOf(page, "<section "));
  EXPECT_EQ(countOf(page, "<td class=\"spark\">"), 2u);

  // Without the history the run's table has the chart of days, and no second table.
  const std::string plain = formatTrafficPage(data);
  EXPECT_NE(plain.find("<p class=\"period\">" + window + " Each base's chart shows the days of the chart above.</p>"),
            std::string::npos);
  EXPECT_EQ(plain.find("history-bases"), std::string::npos);
  EXPECT_EQ(countOf(plain, "<td class=\"spark\">"), 2u);
  EXPECT_EQ(countOf(plain, "<p class=\"period\">"), countOf(plain, "<section "));
}

// The largest board there is (255 bases), every base busy on each of 90
// days with counts of nine digits, every name as long as the board allows
// and made only of characters that escaping makes longest.
TEST(TrafficPage, ABoardOf255BasesOver90DaysStaysUnderOneMebibyte) {
  TrafficData data;
  data.board = std::string(255, '<');
  data.version = "1.2.0";
  data.generated = "2026-12-16T23:59:59+01:00";
  data.periodText = "10/01/26 to 12/29/26";
  data.startIso = "2026-10-01";
  data.endIso = "2026-12-29";
  for (int k = 0; k < 255; ++k) {
    BaseTraffic base;
    base.boardNumber = k;
    base.name = std::string(40, '"');
    base.fileName = std::string(8, '&');
    for (int day = 1; day <= 90; ++day) {
      const std::int64_t count = 100'000'000 + (day * 7919 + k * 104'729) % 900'000'000;
      base.days.push_back({"", count, count / 2});
    }
    data.bases.push_back(base);
  }
  // Dates for each base's days, October 1st on.
  for (BaseTraffic& base : data.bases) {
    int month = 10;
    int day = 1;
    for (DayTraffic& traffic : base.days) {
      traffic.date = "2026-" + std::to_string(month) + "-" + (day < 10 ? "0" : "") + std::to_string(day);
      base.inbound += traffic.inbound;
      base.outbound += traffic.outbound;
      if (++day > (month == 11 ? 30 : 31)) {
        day = 1;
        ++month;
      }
    }
  }
  const std::string page = formatTrafficPage(data);
  EXPECT_EQ(countOf(page, "<tr data-order="), 255u);
  EXPECT_EQ(countOf(page, "<g><title>"), 90u);
  EXPECT_EQ(countOf(page, "<path class=\"i\""), 255u);
  EXPECT_LT(page.size(), 1u << 20);
  RecordProperty("page_bytes", std::to_string(page.size()));
}

}  // namespace
}  // namespace qv::test
