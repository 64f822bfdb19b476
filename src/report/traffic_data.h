// A run's traffic as scripts and web pages read it: what the report shows,
// with the boards' own numbers and types, a series per day, and the names
// the log counted for no selected base. Texts are UTF-8 here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct DayTraffic {
  std::string date;  // YYYY-MM-DD; "" for a section under a header that names no calendar date
  std::int64_t inbound = 0;
  std::int64_t outbound = 0;
};

struct BaseTraffic {
  long boardNumber = 0;  // the record's place in BOARDS.DAT, from 0
  std::string fileName;
  std::string type;  // "netmail", "echomail" or "groupmail"
  std::string name;  // without colour codes
  std::int64_t inbound = 0;
  std::int64_t outbound = 0;
  std::vector<DayTraffic> days;  // days with traffic, in date order
};

// A name traffic lines counted for that no selected base has.
struct OutsideTraffic {
  std::string fileName;
  std::string status;     // "skipped", "type not selected" or "not on the board"
  long boardNumber = -1;  // -1 when not on the board
  std::int64_t inbound = 0;
  std::int64_t outbound = 0;
};

struct TrafficData {
  std::string version;    // the program's, as --version gives it
  std::string generated;  // when the run happened, ISO 8601 with offset
  std::string board;
  // The dates the sysop asked for, as mm/dd/yy and as ISO dates ("" for none).
  std::string fromText, toText, fromIso, toIso;
  // The period as the report prints it, and its ends as ISO dates ("" for none).
  std::string periodText, startText, endText, startIso, endIso;
  bool netMail = false, echoMail = false, groupMail = false;
  std::vector<std::string> skipList;
  std::vector<BaseTraffic> bases;       // in the report's order
  std::vector<OutsideTraffic> outside;  // by name
};

// The run as one JSON document (schema: doc/traffic.schema.json).
std::string formatTrafficJson(const TrafficData& data);

// A header row, then a row per day and base with traffic, RFC 4180.
std::string formatTrafficCsv(const TrafficData& data);

}  // namespace qv
