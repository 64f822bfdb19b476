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
  json.number("boardNumber", base.boardNumber);
  json.text("fileName", base.fileName);
  json.text("name", base.name);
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
  json.number("schemaVersion", kSchemaVersion);
  json.text("program", "Quorvex");
  json.text("version", data.version);
  json.text("generated", data.generated);
  json.text("board", data.board);

  json.key("requested");
  json.beginObject();
  json.textOrNull("from", data.fromText);
  json.textOrNull("to", data.toText);
  json.textOrNull("fromDate", data.fromIso);
  json.textOrNull("toDate", data.toIso);
  json.endObject();

  json.key("period");
  json.beginObject();
  json.text("text", data.periodText);
  json.text("start", data.startText);
  json.text("end", data.endText);
  json.textOrNull("startDate", data.startIso);
  json.textOrNull("endDate", data.endIso);
  json.endObject();

  json.key("selection");
  json.beginObject();
  json.boolean("netMail", data.netMail);
  json.boolean("echoMail", data.echoMail);
  json.boolean("groupMail", data.groupMail);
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
    json.text("type", base.type);
    json.number("inbound", base.inbound);
    json.number("outbound", base.outbound);
    json.key("days");
    json.beginArray();
    for (const DayTraffic& day : base.days) {
      json.beginObject();
      json.textOrNull("date", day.date);
      json.number("inbound", day.inbound);
      json.number("outbound", day.outbound);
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
  json.number("inbound", totalIn);
  json.number("outbound", totalOut);
  json.endObject();
  json.key("noInbound");
  baseList(json, data, &BaseTraffic::inbound);
  json.key("noOutbound");
  baseList(json, data, &BaseTraffic::outbound);

  json.key("outsideSelection");
  json.beginArray();
  for (const OutsideTraffic& name : data.outside) {
    json.beginObject();
    json.text("fileName", name.fileName);
    json.text("status", name.status);
    json.key("boardNumber");
    if (name.boardNumber < 0) {
      json.null();
    } else {
      json.number(name.boardNumber);
    }
    json.number("inbound", name.inbound);
    json.number("outbound", name.outbound);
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
