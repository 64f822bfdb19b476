#include "report/traffic_page.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "report/html_text.h"
#include "report/traffic_page_assets.h"
#include "text/sha256.h"

namespace qv {
namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

template <typename... Pieces>
void put(std::string& out, const Pieces&... pieces) {
  (out.append(pieces), ...);
}

std::string number(std::int64_t n) { return std::to_string(n); }

// A date as the data writes it (YYYY-MM-DD); none for "" and for anything
// that names no day of the calendar.
std::optional<sys_days> dayOf(std::string_view iso) {
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return std::nullopt;
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  const auto read = [iso](std::size_t at, std::size_t length, auto& value) {
    const char* first = iso.data() + at;
    const auto [end, error] = std::from_chars(first, first + length, value);
    return error == std::errc() && end == first + length;
  };
  if (!read(0, 4, year) || !read(5, 2, month) || !read(8, 2, day)) return std::nullopt;
  const year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  if (!date.ok()) return std::nullopt;
  return sys_days{date};
}

std::string isoOf(sys_days day) {
  const year_month_day date{day};
  const auto twoDigits = [](unsigned n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  };
  std::string text = std::to_string(static_cast<int>(date.year()));
  put(text, "-", twoDigits(static_cast<unsigned>(date.month())), "-", twoDigits(static_cast<unsigned>(date.day())));
  return text;
}

// Every day from the window's first to its last, each with the traffic of
// all bases: the charts give each day a place, a day without mail too.
struct DayAxis {
  sys_days first{};
  std::vector<std::int64_t> inbound, outbound;  // a slot a day
  std::int64_t undatedIn = 0, undatedOut = 0;   // sections under a header that names no day

  std::size_t size() const { return inbound.size(); }
  std::size_t slot(sys_days day) const { return static_cast<std::size_t>((day - first).count()); }
};

// Without the history, the axis spans the window's ends as well.
DayAxis dayAxis(const TrafficData& data, bool fromHistory) {
  std::optional<sys_days> first;
  std::optional<sys_days> last;
  const auto widen = [&](sys_days day) {
    if (!first || day < *first) first = day;
    if (!last || day > *last) last = day;
  };
  for (const std::string* end : {&data.startIso, &data.endIso}) {
    if (fromHistory) break;
    if (const std::optional<sys_days> day = dayOf(*end)) widen(*day);
  }
  DayAxis axis;
  for (const BaseTraffic& base : data.bases) {
    for (const DayTraffic& day : base.days) {
      if (const std::optional<sys_days> date = dayOf(day.date)) {
        widen(*date);
      } else {
        axis.undatedIn += day.inbound;
        axis.undatedOut += day.outbound;
      }
    }
  }
  if (!first) return axis;
  axis.first = *first;
  const auto count = static_cast<std::size_t>((*last - *first).count()) + 1;
  axis.inbound.assign(count, 0);
  axis.outbound.assign(count, 0);
  for (const BaseTraffic& base : data.bases) {
    for (const DayTraffic& day : base.days) {
      if (const std::optional<sys_days> date = dayOf(day.date)) {
        axis.inbound[axis.slot(*date)] += day.inbound;
        axis.outbound[axis.slot(*date)] += day.outbound;
      }
    }
  }
  return axis;
}

// n of most as a height of at most full units, never 0 for a day with mail,
// so a quiet day next to a busy one still shows.
std::int64_t scaled(std::int64_t n, std::int64_t most, int full) {
  if (n <= 0 || most <= 0) return 0;
  const auto height = std::lround(static_cast<double>(n) * full / static_cast<double>(most));
  return std::max<std::int64_t>(height, 1);
}

std::string messagesText(std::int64_t inbound, std::int64_t outbound) {
  std::string text = number(inbound);
  put(text, " in, ", number(outbound), " out");
  return text;
}

constexpr int kChartHeight = 200;   // the daily chart's units of height
constexpr int kDayWidth = 10;       // and of width a day: two bars of 4 and a gap
constexpr int kDayMostPixels = 40;  // a short window's days stay bars, not walls

// The hash of the page's script, the text between its script tags.
const std::string& scriptHash() {
  static const std::string hash = sha256Base64(kTrafficPageScript);
  return hash;
}

void putHeader(std::string& page, const TrafficData& data) {
  const std::string board = htmlEscaped(data.board);
  put(page, "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n",
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n",
      "<meta name=\"color-scheme\" content=\"light dark\">\n",
      // Nothing may be fetched: the page is whole as it is written. The
      // one script that runs is the page's own, named by its hash, so no
      // markup slipped into a name could add another; nor may anything
      // move the page's links or forms elsewhere.
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; ",
      "script-src 'sha256-", scriptHash(), "'; img-src data:; base-uri 'none'; form-action 'none'\">\n",
      "<link rel=\"icon\" href=\"data:,\">\n", "<title>Mail traffic of ", board, "</title>\n<style>", kTrafficPageStyle,
      "</style>\n</head>\n<body>\n<header>\n<h1>", board, "</h1>\n", "<p class=\"meta\">Mail traffic ",
      htmlEscaped(data.periodText), "</p>\n", "<p class=\"meta\">Made <time datetime=\"", htmlEscaped(data.generated),
      "\">", htmlEscaped(data.generated), "</time> by Quorvex ", htmlEscaped(data.version),
      "</p>\n</header>\n<main>\n");
}

void putDailyChart(std::string& page, const DayAxis& axis, const PageHistory* history) {
  put(page, "<section aria-labelledby=\"daily\">\n<h2 id=\"daily\">Messages per day</h2>\n");
  if (history != nullptr) {
    put(page, "<p>From the traffic history: its last ", number(history->days),
        " days with traffic, in this chart and in each base's row.</p>\n");
  }
  if (axis.size() == 0) {
    put(page, "<p>No section of the window has a calendar date.</p>\n");
  } else {
    std::int64_t most = 0;
    std::size_t busiest = 0;
    std::int64_t totalIn = 0;
    std::int64_t totalOut = 0;
    for (std::size_t k = 0; k < axis.size(); ++k) {
      most = std::max({most, axis.inbound[k], axis.outbound[k]});
      if (axis.inbound[k] + axis.outbound[k] > axis.inbound[busiest] + axis.outbound[busiest]) busiest = k;
      totalIn += axis.inbound[k];
      totalOut += axis.outbound[k];
    }
    const std::string firstDay = isoOf(axis.first);
    const std::string lastDay = isoOf(axis.first + std::chrono::days(static_cast<int>(axis.size()) - 1));
    put(page, "<figure>\n<p class=\"key\"><span class=\"ki\">Inbound</span> <span class=\"ko\">Outbound</span> ",
        "<span>Full height: ", number(most), " messages</span></p>\n",
        "<div class=\"plot\" style=\"max-width:", number(static_cast<std::int64_t>(axis.size()) * kDayMostPixels),
        "px\">\n", "<svg class=\"chart\" viewBox=\"0 0 ", number(static_cast<std::int64_t>(axis.size()) * kDayWidth),
        " ", number(kChartHeight),
        "\" preserveAspectRatio=\"none\" role=\"img\" aria-labelledby=\"chart-title chart-desc\">\n",
        "<title id=\"chart-title\">Inbound and outbound messages per day</title>\n<desc id=\"chart-desc\">",
        number(static_cast<std::int64_t>(axis.size())), " days from ", firstDay, " to ", lastDay, ": ",
        messagesText(totalIn, totalOut), " in all; the busiest day ", isoOf(axis.first + std::chrono::days(busiest)),
        " with ", messagesText(axis.inbound[busiest], axis.outbound[busiest]), ".</desc>\n");
    for (std::size_t k = 0; k < axis.size(); ++k) {
      const std::int64_t x = static_cast<std::int64_t>(k) * kDayWidth;
      const std::int64_t in = scaled(axis.inbound[k], most, kChartHeight);
      const std::int64_t out = scaled(axis.outbound[k], most, kChartHeight);
      put(page, "<g><title>", isoOf(axis.first + std::chrono::days(k)), ": ",
          messagesText(axis.inbound[k], axis.outbound[k]), "</title><rect class=\"i\" x=\"", number(x + 1), "\" y=\"",
          number(kChartHeight - in), "\" width=\"4\" height=\"", number(in), "\"/><rect class=\"o\" x=\"",
          number(x + 5), "\" y=\"", number(kChartHeight - out), "\" width=\"4\" height=\"", number(out), "\"/></g>\n");
    }
    put(page, "</svg>\n<div class=\"axis\"><span>", firstDay, "</span><span>", lastDay,
        "</span></div>\n</div>\n</figure>\n");
    put(page, "<details>\n<summary>The same as a table</summary>\n<div class=\"wrap\"><table>\n",
        "<thead><tr><th scope=\"col\">Day</th><th scope=\"col\" class=\"num\">Inbound</th>",
        "<th scope=\"col\" class=\"num\">Outbound</th></tr></thead>\n<tbody>\n");
    for (std::size_t k = 0; k < axis.size(); ++k) {
      put(page, "<tr><td>", isoOf(axis.first + std::chrono::days(k)), "</td><td class=\"num\">",
          number(axis.inbound[k]), "</td><td class=\"num\">", number(axis.outbound[k]), "</td></tr>\n");
    }
    put(page, "</tbody>\n</table></div>\n</details>\n");
  }
  if (axis.undatedIn != 0 || axis.undatedOut != 0) {
    put(page, "<p>Not in the charts: ", messagesText(axis.undatedIn, axis.undatedOut),
        " in sections whose header names no calendar date.</p>\n");
  }
  put(page, "</section>\n");
}

// A base's days as bars in its row: inbound up from the middle, outbound
// down, each scaled to the base's own busiest day.
void putSparkline(std::string& page, const BaseTraffic& base, const DayAxis& axis) {
  std::int64_t most = 0;
  const DayTraffic* busiest = nullptr;
  for (const DayTraffic& day : base.days) {
    if (!dayOf(day.date)) continue;
    most = std::max({most, day.inbound, day.outbound});
    if (busiest == nullptr || day.inbound + day.outbound > busiest->inbound + busiest->outbound) busiest = &day;
  }
  if (busiest == nullptr) {
    put(page, "<td class=\"spark\"></td>");
    return;
  }
  std::string inbound;
  std::string outbound;
  for (const DayTraffic& day : base.days) {
    const std::optional<sys_days> date = dayOf(day.date);
    if (!date) continue;
    const std::string x = number(static_cast<std::int64_t>(axis.slot(*date)));
    if (day.inbound > 0) put(inbound, "M", x, ".5 10v-", number(scaled(day.inbound, most, 10)));
    if (day.outbound > 0) put(outbound, "M", x, ".5 10v", number(scaled(day.outbound, most, 10)));
  }
  put(page, "<td class=\"spark\"><svg viewBox=\"0 0 ", number(static_cast<std::int64_t>(axis.size())),
      " 20\" preserveAspectRatio=\"none\" role=\"img\"><title>Busiest day ", busiest->date, ": ",
      messagesText(busiest->inbound, busiest->outbound), "</title><path class=\"b\" d=\"M0 10H",
      number(static_cast<std::int64_t>(axis.size())), "\"/>");
  if (!inbound.empty()) put(page, "<path class=\"i\" d=\"", inbound, "\"/>");
  if (!outbound.empty()) put(page, "<path class=\"o\" d=\"", outbound, "\"/>");
  put(page, "</svg></td>");
}

void putBaseName(std::string& page, const std::string& name, const std::string& fileName) {
  put(page, "<span class=\"n\">", htmlEscaped(name), "</span> <span class=\"f\">", htmlEscaped(fileName), "</span>");
}

void putBaseTable(std::string& page, const TrafficData& data, const DayAxis& axis) {
  put(page, "<section aria-labelledby=\"bases-title\">\n<h2 id=\"bases-title\">Bases</h2>\n",
      "<div class=\"wrap\"><table id=\"bases\">\n",
      "<caption>A column's heading sorts the bases by it; again, the other way round.</caption>\n",
      "<thead><tr><th scope=\"col\"><button type=\"button\">Base</button></th>",
      "<th scope=\"col\" class=\"num\"><button type=\"button\">Inbound</button></th>",
      "<th scope=\"col\" class=\"num\"><button type=\"button\">Outbound</button></th>",
      "<th scope=\"col\" class=\"num\"><button type=\"button\">Total</button></th>",
      "<th scope=\"col\">Per day</th></tr></thead>\n<tbody>\n");
  std::int64_t totalIn = 0;
  std::int64_t totalOut = 0;
  for (std::size_t k = 0; k < data.bases.size(); ++k) {
    const BaseTraffic& base = data.bases[k];
    put(page, "<tr data-order=\"", number(static_cast<std::int64_t>(k)), "\"><th scope=\"row\">");
    putBaseName(page, base.name, base.fileName);
    put(page, "</th><td class=\"num\">", number(base.inbound), "</td><td class=\"num\">", number(base.outbound),
        "</td><td class=\"num\">", number(base.inbound + base.outbound), "</td>");
    putSparkline(page, base, axis);
    put(page, "</tr>\n");
    totalIn += base.inbound;
    totalOut += base.outbound;
  }
  put(page, "</tbody>\n<tfoot><tr><th scope=\"row\">Total</th><td class=\"num\">", number(totalIn),
      "</td><td class=\"num\">", number(totalOut), "</td><td class=\"num\">", number(totalIn + totalOut),
      "</td><td></td></tr></tfoot>\n</table></div>\n</section>\n");
}

void putQuietBases(std::string& page, const TrafficData& data, std::string_view id, std::string_view title,
                   std::int64_t BaseTraffic::*count) {
  put(page, "<section aria-labelledby=\"", id, "\">\n<h2 id=\"", id, "\">", title, "</h2>\n");
  std::string items;
  for (const BaseTraffic& base : data.bases) {
    if (base.*count != 0) continue;
    put(items, "<li>");
    putBaseName(items, base.name, base.fileName);
    put(items, "</li>\n");
  }
  if (items.empty()) {
    put(page, "<p>None.</p>\n");
  } else {
    put(page, "<ul class=\"names\">\n", items, "</ul>\n");
  }
  put(page, "</section>\n");
}

void putOutsideNames(std::string& page, const TrafficData& data) {
  if (data.outside.empty()) return;
  put(page,
      "<section aria-labelledby=\"outside\">\n<h2 id=\"outside\">Names the log counted for no reported base</h2>\n",
      "<div class=\"wrap\"><table>\n<thead><tr><th scope=\"col\">Name</th><th scope=\"col\">On the board</th>",
      "<th scope=\"col\" class=\"num\">Inbound</th><th scope=\"col\" "
      "class=\"num\">Outbound</th></tr></thead>\n<tbody>\n");
  for (const OutsideTraffic& name : data.outside) {
    put(page, "<tr><th scope=\"row\">", htmlEscaped(name.fileName), "</th><td>", htmlEscaped(name.status),
        "</td><td class=\"num\">", number(name.inbound), "</td><td class=\"num\">", number(name.outbound),
        "</td></tr>\n");
  }
  put(page, "</tbody>\n</table></div>\n</section>\n");
}

// The last day a base had traffic one way, and the days since, as cells.
void putLastDay(std::string& page, const std::string& last, const CalendarDay& today) {
  const std::optional<CalendarDay> day = parseIsoDay(last);
  if (!day) {
    put(page, "<td>never</td><td class=\"num\"></td>");
    return;
  }
  put(page, "<td>", htmlEscaped(last), "</td><td class=\"num\">", number(daysBetween(*day, today)), "</td>");
}

void putSilentBases(std::string& page, const PageHistory& history) {
  put(page, "<section aria-labelledby=\"silent\">\n<h2 id=\"silent\">When each base last had traffic</h2>\n",
      "<div class=\"wrap\"><table>\n<thead><tr><th scope=\"col\">Base</th><th scope=\"col\">Last inbound</th>",
      "<th scope=\"col\" class=\"num\">Days since</th><th scope=\"col\">Last outbound</th>",
      "<th scope=\"col\" class=\"num\">Days since</th></tr></thead>\n<tbody>\n");
  for (const history::BaseLastTraffic& base : history.bases) {
    put(page, "<tr><th scope=\"row\">");
    putBaseName(page, base.name, base.fileName);
    put(page, "</th>");
    putLastDay(page, base.lastInbound, history.today);
    putLastDay(page, base.lastOutbound, history.today);
    put(page, "</tr>\n");
  }
  put(page, "</tbody>\n</table></div>\n</section>\n");
}

}  // namespace

std::string formatTrafficPage(const TrafficData& data, const PageHistory* history) {
  const DayAxis axis = dayAxis(data, history != nullptr);
  std::string page;
  putHeader(page, data);
  putDailyChart(page, axis, history);
  putBaseTable(page, data, axis);
  putQuietBases(page, data, "no-inbound", "Bases without inbound traffic", &BaseTraffic::inbound);
  putQuietBases(page, data, "no-outbound", "Bases without outbound traffic", &BaseTraffic::outbound);
  putOutsideNames(page, data);
  if (history != nullptr) putSilentBases(page, *history);
  put(page, "</main>\n<script>", kTrafficPageScript, "</script>\n</body>\n</html>\n");
  return page;
}

}  // namespace qv
