#include "report/traffic_page.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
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

// The days the charts show, each with the traffic of all bases. A span of
// at most kPageChartDays days shows every day, a day without mail too; a
// longer one (years of nights, or a mistyped year in a header) shows only
// its last kPageChartDays days with traffic, so the page grows with the
// traffic and not with the distance between its dates.
struct DayAxis {
  std::vector<sys_days> days;                   // oldest first
  bool everyDay = true;                         // every day from the first to the last, else only days with traffic
  std::vector<std::int64_t> inbound, outbound;  // a slot a day
  std::int64_t undatedIn = 0, undatedOut = 0;   // sections under a header that names no day
  std::int64_t earlierIn = 0, earlierOut = 0;   // dated traffic before the first day shown
  std::size_t earlierDays = 0;

  std::size_t size() const { return days.size(); }
  std::optional<std::size_t> slot(sys_days day) const {
    const auto at = std::lower_bound(days.begin(), days.end(), day);
    if (at == days.end() || *at != day) return std::nullopt;
    return static_cast<std::size_t>(at - days.begin());
  }
};

// Without the history, the span reaches the window's ends as well.
DayAxis dayAxis(const TrafficData& data, bool fromHistory) {
  DayAxis axis;
  std::map<sys_days, std::pair<std::int64_t, std::int64_t>> traffic;  // dated days with traffic
  for (const BaseTraffic& base : data.bases) {
    for (const DayTraffic& day : base.days) {
      if (const std::optional<sys_days> date = dayOf(day.date)) {
        auto& counts = traffic[*date];
        counts.first += day.inbound;
        counts.second += day.outbound;
      } else {
        axis.undatedIn += day.inbound;
        axis.undatedOut += day.outbound;
      }
    }
  }
  std::vector<sys_days> ends;
  if (!traffic.empty()) ends = {traffic.begin()->first, traffic.rbegin()->first};
  for (const std::string* end : {&data.startIso, &data.endIso}) {
    if (fromHistory) break;
    if (const std::optional<sys_days> day = dayOf(*end)) ends.push_back(*day);
  }
  if (ends.empty()) return axis;
  const auto [first, last] = std::minmax_element(ends.begin(), ends.end());
  if ((*last - *first).count() < kPageChartDays) {
    for (sys_days day = *first; day <= *last; day += std::chrono::days(1)) axis.days.push_back(day);
  } else {
    axis.everyDay = false;
    axis.earlierDays = traffic.size() - std::min(traffic.size(), static_cast<std::size_t>(kPageChartDays));
    auto day = traffic.begin();
    for (std::size_t k = 0; k < axis.earlierDays; ++k, ++day) {
      axis.earlierIn += day->second.first;
      axis.earlierOut += day->second.second;
    }
    for (; day != traffic.end(); ++day) axis.days.push_back(day->first);
  }
  axis.inbound.assign(axis.size(), 0);
  axis.outbound.assign(axis.size(), 0);
  for (const auto& [date, counts] : traffic) {
    if (const std::optional<std::size_t> k = axis.slot(date)) {
      axis.inbound[*k] = counts.first;
      axis.outbound[*k] = counts.second;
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

// The chart's scale: at most kMostScaleSteps equal steps of 1, 2 or 5
// times a power of ten, the smallest step that reaches the busiest day.
constexpr std::int64_t kMostScaleSteps = 5;

struct Scale {
  std::int64_t step = 1;
  std::int64_t steps = 1;
  std::int64_t top() const { return step * steps; }
};

Scale scaleFor(std::int64_t most) {
  for (std::int64_t power = 1;; power *= 10) {
    for (const std::int64_t factor : {1, 2, 5}) {
      const std::int64_t step = factor * power;
      const std::int64_t steps = most / step + (most % step != 0 ? 1 : 0);
      if (steps <= kMostScaleSteps) return {step, std::max<std::int64_t>(steps, 1)};
    }
  }
}

std::string messagesText(std::int64_t inbound, std::int64_t outbound) {
  std::string text = number(inbound);
  put(text, " in, ", number(outbound), " out");
  return text;
}

// A date in running text, kept on one line: a narrow column would break it
// at its hyphens.
std::string dateHtml(sys_days day) {
  const std::string iso = isoOf(day);
  return "<time datetime=\"" + iso + "\">" + iso + "</time>";
}

constexpr int kChartHeight = 240;    // the daily chart's units of height: 1 to 6 steps in whole units
constexpr int kDayWidth = 10;        // and of width a day: two bars of 4 and a gap
constexpr int kChartLeastDays = 30;  // a short window's days are this wide together, bars, not walls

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

// The days the charts show, as the start of a sentence.
std::string chartDaysHtml(const DayAxis& axis, const PageHistory* history) {
  std::string text;
  if (history != nullptr) {
    put(text, "From the traffic history: its last ", number(history->days), " days with traffic, ");
  } else if (axis.everyDay) {
    put(text, "The window's days, ");
  } else {
    put(text, "The window's last ", number(static_cast<std::int64_t>(axis.size())), " days with traffic, ");
  }
  if (axis.everyDay) {
    put(text, "each day from ");
  } else {
    put(text, "only those (the days between without traffic left out), from ");
  }
  put(text, dateHtml(axis.days.front()), " to ", dateHtml(axis.days.back()));
  return text;
}

// A column of numbers beside the chart, one at each of its lines, and the
// lines themselves: the reader sees how many messages a bar stands for.
void putScale(std::string& page, const Scale& scale) {
  put(page, "<div class=\"scale\" aria-hidden=\"true\">");
  for (std::int64_t k = scale.steps; k >= 0; --k) put(page, "<span>", number(scale.step * k), "</span>");
  put(page, "</div>\n");
}

void putDailyChart(std::string& page, const DayAxis& axis, const PageHistory* history) {
  put(page, "<section aria-labelledby=\"daily\">\n<h2 id=\"daily\">Messages per day</h2>\n");
  if (axis.size() == 0) {
    put(page, "<p>No section of the window has a calendar date.</p>\n");
  } else {
    put(page, "<p class=\"period\">", chartDaysHtml(axis, history), ".</p>\n");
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
    const Scale scale = scaleFor(most);
    const std::int64_t top = scale.top();
    const std::string firstDay = isoOf(axis.days.front());
    const std::string lastDay = isoOf(axis.days.back());
    // A short window's days share the width of kChartLeastDays days.
    const std::int64_t slot =
        kDayWidth * std::max<std::int64_t>(1, kChartLeastDays / static_cast<std::int64_t>(axis.size()));
    const std::string width = number(static_cast<std::int64_t>(axis.size()) * slot);
    put(page, "<figure>\n<p class=\"key\"><span class=\"ki\">Inbound</span> <span class=\"ko\">Outbound</span> ",
        "<span>Full height: ", number(top), " messages</span></p>\n<div class=\"plot\">\n");
    putScale(page, scale);
    put(page, "<svg class=\"chart\" viewBox=\"0 0 ", width, " ", number(kChartHeight),
        "\" preserveAspectRatio=\"none\" role=\"img\" aria-labelledby=\"chart-title chart-desc\">\n",
        "<title id=\"chart-title\">Inbound and outbound messages per day</title>\n<desc id=\"chart-desc\">",
        number(static_cast<std::int64_t>(axis.size())), axis.everyDay ? " days" : " days with traffic", " from ",
        firstDay, " to ", lastDay, ": ", messagesText(totalIn, totalOut), " in all; the busiest day ",
        isoOf(axis.days[busiest]), " with ", messagesText(axis.inbound[busiest], axis.outbound[busiest]), ".</desc>\n");
    std::string lines;
    for (std::int64_t k = 1; k < scale.steps; ++k) {
      put(lines, "M0 ", number(kChartHeight * k / scale.steps), "H", width);
    }
    if (!lines.empty()) put(page, "<path class=\"grid\" d=\"", lines, "\"/>\n");
    for (std::size_t k = 0; k < axis.size(); ++k) {
      const std::int64_t x = static_cast<std::int64_t>(k) * slot + slot / 2;
      const std::int64_t in = scaled(axis.inbound[k], top, kChartHeight);
      const std::int64_t out = scaled(axis.outbound[k], top, kChartHeight);
      put(page, "<g><title>", isoOf(axis.days[k]), ": ", messagesText(axis.inbound[k], axis.outbound[k]),
          "</title><rect class=\"i\" x=\"", number(x - 4), "\" y=\"", number(kChartHeight - in),
          "\" width=\"4\" height=\"", number(in), "\"/><rect class=\"o\" x=\"", number(x), "\" y=\"",
          number(kChartHeight - out), "\" width=\"4\" height=\"", number(out), "\"/></g>\n");
    }
    put(page, "</svg>\n<div class=\"axis\"><span>", firstDay, "</span><span>", lastDay,
        "</span></div>\n</div>\n</figure>\n");
    put(page, "<details>\n<summary>The same as a table</summary>\n<div class=\"wrap\"><table>\n",
        "<thead><tr><th scope=\"col\">Day</th><th scope=\"col\" class=\"num\">Inbound</th>",
        "<th scope=\"col\" class=\"num\">Outbound</th></tr></thead>\n<tbody>\n");
    for (std::size_t k = 0; k < axis.size(); ++k) {
      put(page, "<tr><td class=\"d\">", isoOf(axis.days[k]), "</td><td class=\"num\">", number(axis.inbound[k]),
          "</td><td class=\"num\">", number(axis.outbound[k]), "</td></tr>\n");
    }
    put(page, "</tbody>\n</table></div>\n</details>\n");
  }
  if (axis.earlierDays != 0) {
    put(page, "<p>Not in the charts: ", messagesText(axis.earlierIn, axis.earlierOut), " on ",
        number(static_cast<std::int64_t>(axis.earlierDays)), " earlier days with traffic.</p>\n");
  }
  if (axis.undatedIn != 0 || axis.undatedOut != 0) {
    put(page, "<p>Not in the charts: ", messagesText(axis.undatedIn, axis.undatedOut),
        " in sections whose header names no calendar date.</p>\n");
  }
  put(page, "</section>\n");
}

// A base's days as bars in its row: inbound up from the middle, outbound
// down, each scaled to the base's own busiest day the charts show.
void putSparkline(std::string& page, const BaseTraffic& base, const DayAxis& axis) {
  std::int64_t most = 0;
  const DayTraffic* busiest = nullptr;
  std::vector<std::pair<std::size_t, const DayTraffic*>> shown;
  for (const DayTraffic& day : base.days) {
    const std::optional<sys_days> date = dayOf(day.date);
    const std::optional<std::size_t> slot = date ? axis.slot(*date) : std::nullopt;
    if (!slot) continue;
    shown.emplace_back(*slot, &day);
    most = std::max({most, day.inbound, day.outbound});
    if (busiest == nullptr || day.inbound + day.outbound > busiest->inbound + busiest->outbound) busiest = &day;
  }
  if (busiest == nullptr) {
    put(page, "<td class=\"spark\"></td>");
    return;
  }
  std::string inbound;
  std::string outbound;
  for (const auto& [slot, day] : shown) {
    const std::string x = number(static_cast<std::int64_t>(slot));
    if (day->inbound > 0) put(inbound, "M", x, ".5 10v-", number(scaled(day->inbound, most, 10)));
    if (day->outbound > 0) put(outbound, "M", x, ".5 10v", number(scaled(day->outbound, most, 10)));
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

// The run's window, its ends kept on one line each.
std::string windowHtml(const TrafficData& data) {
  const std::optional<sys_days> start = dayOf(data.startIso);
  const std::optional<sys_days> end = dayOf(data.endIso);
  if (start && end) return "from " + dateHtml(*start) + " to " + dateHtml(*end);
  return htmlEscaped(data.periodText);
}

// A table of the bases, sorted by any column whose heading is pressed. The
// counts are the run's (window) or those of the days the charts show.
enum class Counts { Window, ChartDays };

void putBaseTable(std::string& page, const TrafficData& data, const DayAxis& axis, Counts counts, std::string_view id,
                  std::string_view title, const std::string& periodHtml, bool perDay) {
  put(page, "<section aria-labelledby=\"", id, "-title\">\n<h2 id=\"", id, "-title\">", title, "</h2>\n",
      "<p class=\"period\">", periodHtml, "</p>\n<div class=\"wrap\"><table id=\"", id, "\" class=\"sortable\">\n",
      "<caption>A column's heading sorts the bases by it; again, the other way round.</caption>\n",
      "<thead><tr><th scope=\"col\"><button type=\"button\">Base</button></th>",
      "<th scope=\"col\" class=\"num\"><button type=\"button\">Inbound</button></th>",
      "<th scope=\"col\" class=\"num\"><button type=\"button\">Outbound</button></th>",
      "<th scope=\"col\" class=\"num\"><button type=\"button\">Total</button></th>");
  if (perDay) put(page, "<th scope=\"col\">Per day</th>");
  put(page, "</tr></thead>\n<tbody>\n");
  std::int64_t totalIn = 0;
  std::int64_t totalOut = 0;
  for (std::size_t k = 0; k < data.bases.size(); ++k) {
    const BaseTraffic& base = data.bases[k];
    std::int64_t in = base.inbound;
    std::int64_t out = base.outbound;
    if (counts == Counts::ChartDays) {
      in = out = 0;
      for (const DayTraffic& day : base.days) {
        const std::optional<sys_days> date = dayOf(day.date);
        if (!date || !axis.slot(*date)) continue;
        in += day.inbound;
        out += day.outbound;
      }
    }
    put(page, "<tr data-order=\"", number(static_cast<std::int64_t>(k)), "\"><th scope=\"row\">");
    putBaseName(page, base.name, base.fileName);
    put(page, "</th><td class=\"num\">", number(in), "</td><td class=\"num\">", number(out), "</td><td class=\"num\">",
        number(in + out), "</td>");
    if (perDay) putSparkline(page, base, axis);
    put(page, "</tr>\n");
    totalIn += in;
    totalOut += out;
  }
  put(page, "</tbody>\n<tfoot><tr><th scope=\"row\">Total</th><td class=\"num\">", number(totalIn),
      "</td><td class=\"num\">", number(totalOut), "</td><td class=\"num\">", number(totalIn + totalOut), "</td>",
      perDay ? "<td></td>" : "", "</tr></tfoot>\n</table></div>\n</section>\n");
}

// The run's table, and with the history a second one over the charts' days,
// so each base's numbers and its small chart cover the same days.
void putBaseTables(std::string& page, const TrafficData& data, const DayAxis& axis, const PageHistory* history) {
  std::string period = "In this run's window, " + windowHtml(data) + ".";
  if (history == nullptr) {
    if (axis.size() != 0) put(period, " Each base's chart shows the days of the chart above.");
    putBaseTable(page, data, axis, Counts::Window, "bases", "Bases", period, true);
    return;
  }
  put(period, " The traffic history's days are in the next table.");
  putBaseTable(page, data, axis, Counts::Window, "bases", "Bases", period, false);
  putBaseTable(page, data, axis, Counts::ChartDays, "history-bases", "Bases in the traffic history",
               axis.size() == 0 ? std::string("No day of the traffic history has traffic.")
                                : chartDaysHtml(axis, history) + ", as in the chart above.",
               true);
}

void putQuietBases(std::string& page, const TrafficData& data, std::string_view id, std::string_view title,
                   std::int64_t BaseTraffic::*count) {
  put(page, "<section aria-labelledby=\"", id, "\">\n<h2 id=\"", id, "\">", title, "</h2>\n",
      "<p class=\"period\">In this run's window, ", windowHtml(data), ".</p>\n");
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
      "<p class=\"period\">In this run's window, ", windowHtml(data),
      ".</p>\n<div class=\"wrap\"><table>\n<thead><tr><th scope=\"col\">Name</th><th scope=\"col\">On the board</th>",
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
  put(page, "<td class=\"d\">", htmlEscaped(last), "</td><td class=\"num\">", number(daysBetween(*day, today)),
      "</td>");
}

sys_days todayOf(const PageHistory& history) {
  return sys_days{year_month_day{std::chrono::year{history.today.year},
                                 std::chrono::month{static_cast<unsigned>(history.today.month)},
                                 std::chrono::day{static_cast<unsigned>(history.today.day)}}};
}

void putSilentBases(std::string& page, const PageHistory& history) {
  put(page, "<section aria-labelledby=\"silent\">\n<h2 id=\"silent\">When each base last had traffic</h2>\n",
      "<p class=\"period\">From the whole traffic history; the days since count to ", dateHtml(todayOf(history)),
      ".</p>\n",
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
  putBaseTables(page, data, axis, history);
  putQuietBases(page, data, "no-inbound", "Bases without inbound traffic", &BaseTraffic::inbound);
  putQuietBases(page, data, "no-outbound", "Bases without outbound traffic", &BaseTraffic::outbound);
  putOutsideNames(page, data);
  if (history != nullptr) putSilentBases(page, *history);
  put(page, "</main>\n<script>", kTrafficPageScript, "</script>\n</body>\n</html>\n");
  return page;
}

}  // namespace qv
