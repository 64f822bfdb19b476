#include "report/traffic_data.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "report/csv_field.h"

namespace qv {
namespace {

// The version of the JSON document's layout: a script checks it before it
// reads on. Raise it when a field changes meaning or goes away.
constexpr int kSchemaVersion = 1;

nlohmann::ordered_json dateOrNull(const std::string& iso) {
  return iso.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(iso);
}
nlohmann::ordered_json textOrNull(const std::string& text) {
  return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

nlohmann::ordered_json baseRef(const BaseTraffic& base) {
  return {{"boardNumber", base.boardNumber}, {"fileName", base.fileName}, {"name", base.name}};
}

}  // namespace

std::string formatTrafficJson(const TrafficData& data) {
  nlohmann::ordered_json bases = nlohmann::ordered_json::array();
  nlohmann::ordered_json noInbound = nlohmann::ordered_json::array();
  nlohmann::ordered_json noOutbound = nlohmann::ordered_json::array();
  std::int64_t totalIn = 0;
  std::int64_t totalOut = 0;
  for (const BaseTraffic& base : data.bases) {
    nlohmann::ordered_json days = nlohmann::ordered_json::array();
    for (const DayTraffic& day : base.days) {
      days.push_back({{"date", dateOrNull(day.date)}, {"inbound", day.inbound}, {"outbound", day.outbound}});
    }
    nlohmann::ordered_json entry = baseRef(base);
    entry["type"] = base.type;
    entry["inbound"] = base.inbound;
    entry["outbound"] = base.outbound;
    entry["days"] = std::move(days);
    bases.push_back(std::move(entry));
    totalIn += base.inbound;
    totalOut += base.outbound;
    if (base.inbound == 0) noInbound.push_back(baseRef(base));
    if (base.outbound == 0) noOutbound.push_back(baseRef(base));
  }
  nlohmann::ordered_json outside = nlohmann::ordered_json::array();
  for (const OutsideTraffic& name : data.outside) {
    outside.push_back({{"fileName", name.fileName},
                       {"status", name.status},
                       {"boardNumber", name.boardNumber < 0 ? nlohmann::ordered_json(nullptr)
                                                            : nlohmann::ordered_json(name.boardNumber)},
                       {"inbound", name.inbound},
                       {"outbound", name.outbound}});
  }
  const nlohmann::ordered_json document = {
      {"schemaVersion", kSchemaVersion},
      {"program", "Quorvex"},
      {"version", data.version},
      {"generated", data.generated},
      {"board", data.board},
      {"requested",
       {{"from", textOrNull(data.fromText)},
        {"to", textOrNull(data.toText)},
        {"fromDate", dateOrNull(data.fromIso)},
        {"toDate", dateOrNull(data.toIso)}}},
      {"period",
       {{"text", data.periodText},
        {"start", data.startText},
        {"end", data.endText},
        {"startDate", dateOrNull(data.startIso)},
        {"endDate", dateOrNull(data.endIso)}}},
      {"selection",
       {{"netMail", data.netMail},
        {"echoMail", data.echoMail},
        {"groupMail", data.groupMail},
        {"skipList", data.skipList}}},
      {"bases", std::move(bases)},
      {"totals", {{"inbound", totalIn}, {"outbound", totalOut}}},
      {"noInbound", std::move(noInbound)},
      {"noOutbound", std::move(noOutbound)},
      {"outsideSelection", std::move(outside)},
  };
  // Texts arrive as UTF-8; a byte that is not (it never should be) is replaced rather than fail the run.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string formatTrafficCsv(const TrafficData& data) {
  struct Row {
    const BaseTraffic* base;
    const DayTraffic* day;
  };
  std::vector<Row> rows;
  for (const BaseTraffic& base : data.bases) {
    for (const DayTraffic& day : base.days) rows.push_back({&base, &day});
  }
  // Day by day, and within a day in the report's order.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.day->date < b.day->date; });
  std::string csv = std::string("date,board_number,file_name,type,name,inbound,outbound") + kCsvRowEnd;
  for (const Row& row : rows) {
    csv += row.day->date + "," + std::to_string(row.base->boardNumber) + "," + csvField(row.base->fileName) + "," +
           row.base->type + "," + csvField(row.base->name) + "," + std::to_string(row.day->inbound) + "," +
           std::to_string(row.day->outbound) + kCsvRowEnd;
  }
  return csv;
}

}  // namespace qv
