// The traffic page as text: names escaped wherever they land, a bar pair for
// every day of the window, and the size of a big board's page. The browser
// test (tests/browser) checks what a reader sees and does.
#include "report/traffic_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/html_text.h"
#include "support/run_program.h"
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
// Python's hashlib computes it from the text between the script tags.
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
