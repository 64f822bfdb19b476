#include "report/traffic_data.h"

#include <algorithm>

#include "report/csv_field.h"
#include "report/json_writer.h"

namespace qv {
namespace {

// The version of the JSON document's layout: a script checks it before it
// reads on. Raise it when a field changes meaning or goes away.
constexpr int kSchemaVersion = 1;

// A base as the lists refer to it.
void baseRef(JsonWriter& json, const BaseTraffic& base) {
  json.key("boardNumber");
  json.number(base.boardNumber);
  json.key("fileName");
  json.text(base.fileName);
  json.key("name");
  json.text(base.name);
}

void baseList(JsonWriter& json, const TrafficData& data, std::int64_t BaseTraffic::*count) {
  json.beginArray();
  for (const BaseTraffic& base : data.bases) {
    if (base.*count != 0) continue;
    json.beginObject();
    baseRef(json, base);
    json.endObject();
  }
  json.endArray();
}

}  // namespace

// Written as it goes: a long window's series would take many times their
// text's size as a document in memory.
std::string formatTrafficJson(const TrafficData& data) {
  JsonWriter json;
  json.beginObject();
  json.key("schemaVersion");
  json.number(kSchemaVersion);
  json.key("program");
  json.text("Quorvex");
  json.key("version");
  json.text(data.version);
  json.key("generated");
  json.text(data.generated);
  json.key("board");
  json.text(data.board);

  json.key("requested");
  json.beginObject();
  for (const auto& [name, value] : {std::pair{"from", &data.fromText}, std::pair{"to", &data.toText},
                                    std::pair{"fromDate", &data.fromIso}, std::pair{"toDate", &data.toIso}}) {
    json.key(name);
    json.textOrNull(*value);
  }
  json.endObject();

  json.key("period");
  json.beginObject();
  for (const auto& [name, value] :
       {std::pair{"text", &data.periodText}, std::pair{"start", &data.startText}, std::pair{"end", &data.endText}}) {
    json.key(name);
    json.text(*value);
  }
  for (const auto& [name, value] : {std::pair{"startDate", &data.startIso}, std::pair{"endDate", &data.endIso}}) {
    json.key(name);
    json.textOrNull(*value);
  }
  json.endObject();

  json.key("selection");
  json.beginObject();
  for (const auto& [name, value] : {std::pair{"netMail", data.netMail}, std::pair{"echoMail", data.echoMail},
                                    std::pair{"groupMail", data.groupMail}}) {
    json.key(name);
    json.boolean(value);
  }
  json.key("skipList");
  json.beginArray();
  for (const std::string& entry : data.skipList) json.text(entry);
  json.endArray();
  json.endObject();

  std::int64_t totalIn = 0;
  std::int64_t totalOut = 0;
  json.key("bases");
  json.beginArray();
  for (const BaseTraffic& base : data.bases) {
    json.beginObject();
    baseRef(json, base);
    json.key("type");
    json.text(base.type);
    json.key("inbound");
    json.number(base.inbound);
    json.key("outbound");
    json.number(base.outbound);
    json.key("days");
    json.beginArray();
    for (const DayTraffic& day : base.days) {
      json.beginObject();
      json.key("date");
      json.textOrNull(day.date);
      json.key("inbound");
      json.number(day.inbound);
      json.key("outbound");
      json.number(day.outbound);
      json.endObject();
    }
    json.endArray();
    json.endObject();
    totalIn += base.inbound;
    totalOut += base.outbound;
  }
  json.endArray();

  json.key("totals");
  json.beginObject();
  json.key("inbound");
  json.number(totalIn);
  json.key("outbound");
  json.number(totalOut);
  json.endObject();
  json.key("noInbound");
  baseList(json, data, &BaseTraffic::inbound);
  json.key("noOutbound");
  baseList(json, data, &BaseTraffic::outbound);

  json.key("outsideSelection");
  json.beginArray();
  for (const OutsideTraffic& name : data.outside) {
    json.beginObject();
    json.key("fileName");
    json.text(name.fileName);
    json.key("status");
    json.text(name.status);
    json.key("boardNumber");
    if (name.boardNumber < 0) {
      json.null();
    } else {
      json.number(name.boardNumber);
    }
    json.key("inbound");
    json.number(name.inbound);
    json.key("outbound");
    json.number(name.outbound);
    json.endObject();
  }
  json.endArray();
  json.endObject();
  return json.finish();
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
