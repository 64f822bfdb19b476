#include "report/history_views.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "report/csv_field.h"

namespace qv {
namespace {

using Json = nlohmann::ordered_json;

// The layout version of the views' JSON documents.
constexpr int kViewSchemaVersion = 1;
constexpr std::size_t kRuleWidth = 79;
// The days view: a name, a column a day, the total.
constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kDayWidth = 8;
constexpr std::size_t kTotalWidth = 15;

// Columns a UTF-8 text takes: one a character.
std::size_t columns(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padRight(std::string_view text, std::size_t width) {
  std::string out(text);
  for (std::size_t used = columns(text); used < width; ++used) out += ' ';
  return out;
}

std::string padLeft(std::string_view text, std::size_t width) {
  std::string out;
  for (std::size_t used = columns(text); used < width; ++used) out += ' ';
  return out.append(text);
}

std::string pair(const BaseCounts& counts) {
  return std::to_string(counts.inbound) + "/" + std::to_string(counts.outbound);
}

std::string line(std::string_view text = {}) { return std::string(text).append(kLineEnd); }

std::string rule() { return line(std::string(kRuleWidth, '-')); }

std::string dump(const Json& document) { return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"; }

Json countsJson(const BaseCounts& counts) { return {{"inbound", counts.inbound}, {"outbound", counts.outbound}}; }

Json dayOrNull(const std::string& day) { return day.empty() ? Json(nullptr) : Json(day); }

std::string period(const std::string& since, const std::string& until) {
  if (since.empty() && until.empty()) return "every day recorded";
  return (since.empty() ? std::string("the start") : since) + " to " + (until.empty() ? std::string("today") : until);
}

}  // namespace

std::string formatDaysView(const history::LastDays& days, HistoryFormat format) {
  BaseCounts total;
  std::vector<BaseCounts> dayTotals(days.days.size());
  for (const history::NameDays& name : days.names) {
    for (std::size_t d = 0; d < name.days.size(); ++d) {
      dayTotals[d].inbound += name.days[d].inbound;
      dayTotals[d].outbound += name.days[d].outbound;
    }
    total.inbound += name.total.inbound;
    total.outbound += name.total.outbound;
  }
  if (format == HistoryFormat::Json) {
    Json names = Json::array();
    for (const history::NameDays& name : days.names) {
      Json series = Json::array();
      for (std::size_t d = 0; d < name.days.size(); ++d) {
        if (!name.days[d].any()) continue;
        Json day = {{"date", days.days[d]}};
        day.update(countsJson(name.days[d]));
        series.push_back(day);
      }
      Json entry = {{"name", name.name}};
      entry.update(countsJson(name.total));
      entry["days"] = series;
      names.push_back(entry);
    }
    return dump({{"schemaVersion", kViewSchemaVersion},
                 {"view", "days"},
                 {"days", days.days},
                 {"names", names},
                 {"totals", countsJson(total)}});
  }
  if (format == HistoryFormat::Csv) {
    std::string csv = std::string("date,name,inbound,outbound") + kCsvRowEnd;
    for (std::size_t d = 0; d < days.days.size(); ++d) {
      for (const history::NameDays& name : days.names) {
        if (!name.days[d].any()) continue;
        csv += days.days[d] + "," + csvField(name.name) + "," + std::to_string(name.days[d].inbound) + "," +
               std::to_string(name.days[d].outbound) + kCsvRowEnd;
      }
    }
    return csv;
  }
  if (days.days.empty()) return line("No day with traffic recorded.");
  std::string text = line("Messages per day, inbound/outbound, " + days.days.front() + " to " + days.days.back());
  text += line();
  std::string heading = padRight("Base", kNameWidth);
  for (const std::string& day : days.days) heading += padLeft(day.substr(8, 2), kDayWidth);
  text += line(heading + padLeft("Total", kTotalWidth));
  text += rule();
  auto row = [&](std::string_view name, const std::vector<BaseCounts>& cells, const BaseCounts& sum) {
    std::string out = padRight(name, kNameWidth);
    for (const BaseCounts& cell : cells) out += padLeft(cell.any() ? " " + pair(cell) : std::string("-"), kDayWidth);
    return line(out + padLeft(" " + pair(sum), kTotalWidth));
  };
  for (const history::NameDays& name : days.names) text += row(name.name, name.days, name.total);
  text += rule();
  text += row("Total", dayTotals, total);
  return text;
}

std::string formatTotalsView(std::vector<history::NameTotal> totals, const std::string& since, const std::string& until,
                             const HistoryViewSettings& view) {
  auto key = [&](const history::NameTotal& t) -> std::int64_t {
    switch (view.sort) {
      case HistorySort::Inbound:
        return t.counts.inbound;
      case HistorySort::Outbound:
        return t.counts.outbound;
      case HistorySort::Total:
        return t.counts.inbound + t.counts.outbound;
      case HistorySort::Name:
        break;
    }
    return 0;
  };
  // Largest first, ties (and the name sort) by name.
  std::stable_sort(totals.begin(), totals.end(), [&](const history::NameTotal& a, const history::NameTotal& b) {
    if (key(a) != key(b)) return key(a) > key(b);
    return a.name < b.name;
  });
  if (view.top > 0 && totals.size() > static_cast<std::size_t>(view.top)) {
    totals.resize(static_cast<std::size_t>(view.top));
  }
  BaseCounts sum;
  for (const history::NameTotal& t : totals) {
    sum.inbound += t.counts.inbound;
    sum.outbound += t.counts.outbound;
  }
  if (view.format == HistoryFormat::Json) {
    Json names = Json::array();
    for (const history::NameTotal& t : totals) {
      Json entry = {{"name", t.name}};
      entry.update(countsJson(t.counts));
      names.push_back(entry);
    }
    return dump({{"schemaVersion", kViewSchemaVersion},
                 {"view", "totals"},
                 {"since", dayOrNull(since)},
                 {"until", dayOrNull(until)},
                 {"names", names},
                 {"totals", countsJson(sum)}});
  }
  if (view.format == HistoryFormat::Csv) {
    std::string csv = std::string("name,inbound,outbound,total") + kCsvRowEnd;
    for (const history::NameTotal& t : totals) {
      csv += csvField(t.name) + "," + std::to_string(t.counts.inbound) + "," + std::to_string(t.counts.outbound) + "," +
             std::to_string(t.counts.inbound + t.counts.outbound) + kCsvRowEnd;
    }
    return csv;
  }
  std::string text = line("Messages per base, " + period(since, until));
  text += line();
  auto row = [](std::string_view name, const BaseCounts& c) {
    return line(padRight(name, kNameWidth) + padLeft(std::to_string(c.inbound), 12) +
                padLeft(std::to_string(c.outbound), 12) + padLeft(std::to_string(c.inbound + c.outbound), 12));
  };
  text += line(padRight("Base", kNameWidth) + padLeft("Inbound", 12) + padLeft("Outbound", 12) + padLeft("Total", 12));
  text += rule();
  for (const history::NameTotal& t : totals) text += row(t.name, t.counts);
  text += rule();
  text += row("Total", sum);
  return text;
}

std::string formatSilentView(const std::vector<history::BaseLastTraffic>& bases, const CalendarDay& today,
                             const HistoryViewSettings& view) {
  // Days since a last day; nullopt for never.
  auto since = [&](const std::string& day) -> std::optional<long> {
    const std::optional<CalendarDay> last = parseIsoDay(day);
    if (!last) return std::nullopt;
    return daysBetween(*last, today);
  };
  auto silent = [&](const std::string& day) {
    const std::optional<long> days = since(day);
    return !view.silentDays || !days || *days >= *view.silentDays;
  };
  auto daysText = [&](const std::string& day) {
    const std::optional<long> days = since(day);
    return days ? std::to_string(*days) : std::string("-");
  };
  auto lastText = [](const std::string& day) { return day.empty() ? std::string("never") : day; };
  struct Direction {
    const char* name;
    std::string history::BaseLastTraffic::*last;
  };
  const Direction directions[] = {{"inbound", &history::BaseLastTraffic::lastInbound},
                                  {"outbound", &history::BaseLastTraffic::lastOutbound}};
  const std::string asOf = isoDay(today);

  if (view.format == HistoryFormat::Json) {
    Json document = {{"schemaVersion", kViewSchemaVersion},
                     {"view", "silent"},
                     {"asOf", asOf},
                     {"silentDays", view.silentDays ? Json(*view.silentDays) : Json(nullptr)}};
    for (const Direction& direction : directions) {
      Json list = Json::array();
      for (const history::BaseLastTraffic& base : bases) {
        const std::string& last = base.*direction.last;
        if (!silent(last)) continue;
        const std::optional<long> days = since(last);
        list.push_back({{"boardNumber", base.boardNumber},
                        {"fileName", base.fileName},
                        {"type", base.type},
                        {"name", base.name},
                        {"last", dayOrNull(last)},
                        {"daysSince", days ? Json(*days) : Json(nullptr)}});
      }
      document[direction.name] = list;
    }
    return dump(document);
  }
  if (view.format == HistoryFormat::Csv) {
    std::string csv = std::string("direction,board_number,file_name,type,name,last,days_since") + kCsvRowEnd;
    for (const Direction& direction : directions) {
      for (const history::BaseLastTraffic& base : bases) {
        const std::string& last = base.*direction.last;
        if (!silent(last)) continue;
        const std::optional<long> days = since(last);
        csv += std::string(direction.name) + "," + std::to_string(base.boardNumber) + "," + csvField(base.fileName) +
               "," + base.type + "," + csvField(base.name) + "," + last + "," +
               (days ? std::to_string(*days) : std::string()) + kCsvRowEnd;
      }
    }
    return csv;
  }
  if (!view.silentDays) {
    std::string text = line("Last traffic of the bases of the last run, days since, as of " + asOf);
    text += line();
    text += line(padRight("Base", kNameWidth) + padLeft("Board", 7) + "  " + padRight("Last inbound", 13) +
                 padLeft("Days", 6) + "  " + padRight("Last outbound", 13) + padLeft("Days", 6));
    text += rule();
    for (const history::BaseLastTraffic& base : bases) {
      text += line(padRight(base.fileName, kNameWidth) + padLeft(std::to_string(base.boardNumber), 7) + "  " +
                   padRight(lastText(base.lastInbound), 13) + padLeft(daysText(base.lastInbound), 6) + "  " +
                   padRight(lastText(base.lastOutbound), 13) + padLeft(daysText(base.lastOutbound), 6));
    }
    return text;
  }
  std::string text;
  for (const Direction& direction : directions) {
    if (!text.empty()) text += line();
    text += line("No " + std::string(direction.name) + " traffic for " + std::to_string(*view.silentDays) +
                 " days or more, as of " + asOf + ":");
    text += line();
    std::size_t count = 0;
    for (const history::BaseLastTraffic& base : bases) {
      const std::string& last = base.*direction.last;
      if (!silent(last)) continue;
      ++count;
      text += line(padRight(base.fileName, kNameWidth) + padLeft(std::to_string(base.boardNumber), 7) + "  " +
                   padRight(lastText(last), 13) + padLeft(daysText(last), 6) + "  " + base.name);
    }
    text += line();
    text += line("Total:  " + std::to_string(count) + " of " + std::to_string(bases.size()));
  }
  return text;
}

void showHistory(Console& console, const std::string& databasePath, const HistoryViewSettings& view,
                 const CalendarDay& today) {
  history::LedgerReader ledger(console, databasePath);
  switch (view.show) {
    case HistoryView::Days:
      console.write(formatDaysView(history::readLastDays(ledger, view.days), view.format));
      break;
    case HistoryView::Totals: {
      const std::string since = view.since ? isoDay(resolveDay(*view.since, today)) : std::string();
      const std::string until = view.until ? isoDay(resolveDay(*view.until, today)) : std::string();
      console.write(formatTotalsView(history::readTotals(ledger, since, until), since, until, view));
      break;
    }
    case HistoryView::Silent:
      console.write(formatSilentView(history::readLastTraffic(ledger), today, view));
      break;
    case HistoryView::None:
      break;
  }
}

}  // namespace qv
