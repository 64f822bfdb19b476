#include "report/traffic_gather.h"

#include "bbs/base_standing.h"
#include "bbs/board_records.h"
#include "core/version.h"
#include "report/report_layout.h"
#include "text/cp437.h"

namespace qv {
namespace {

std::string twoDigits(unsigned n) { return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

// A date switch's value as mm/dd/yy; "" when none was given.
std::string typedDate(const MailDate& date) {
  if (!date.given()) return {};
  return twoDigits(date.month) + "/" + twoDigits(date.day) + "/" + twoDigits(date.year);
}

std::string typedIso(const MailDate& date) { return date.given() ? isoDate(numbersOf(date)) : std::string(); }

}  // namespace

TrafficData gatherTraffic(std::string_view bbsName, const BaseSelection& selection, const DateWindow& dates,
                          const ScanResult& scan, std::string generated) {
  TrafficData data;
  data.version = std::string(kVersion);
  data.generated = std::move(generated);
  data.board = utf8FromCp437(bbsName);
  data.fromText = typedDate(dates.from);
  data.toText = typedDate(dates.to);
  data.fromIso = typedIso(dates.from);
  data.toIso = typedIso(dates.to);
  data.periodText = periodText(scan.period);
  data.startText = dateText(scan.period.start);
  data.endText = dateText(scan.period.end);
  data.startIso = isoDate(scan.period.start.numbers());
  data.endIso = isoDate(scan.period.end.numbers());
  data.netMail = selection.netMail;
  data.echoMail = selection.echoMail;
  data.groupMail = selection.groupMail;
  for (const ShortText<8>& entry : selection.skipList.entries) data.skipList.push_back(utf8FromCp437(entry));

  const std::vector<BaseEntry>& entries = scan.counted.entries;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const BaseEntry& entry = entries[k];
    BaseTraffic base{entry.boardNumber,
                     utf8FromCp437(entry.fileName),
                     std::string(baseTypeName(entry.baseType)),
                     utf8FromCp437(entry.plainName),
                     entry.inbound,
                     entry.outbound,
                     {}};
    for (const auto& [date, counts] : scan.daily.days) {
      if (k < counts.size() && counts[k].any()) base.days.push_back({date, counts[k].inbound, counts[k].outbound});
    }
    data.bases.push_back(std::move(base));
  }

  for (const auto& [name, counts] : scan.daily.otherNames) {
    OutsideTraffic outside{utf8FromCp437(name), std::string(standingWord(BaseStanding::NotOnTheBoard)), -1,
                           counts.inbound, counts.outbound};
    for (const UnselectedBase& base : scan.counted.unselected) {
      if (std::string_view(base.fileName) != name) continue;
      outside.status = standingWord(base.skipped ? BaseStanding::Skipped : BaseStanding::TypeNotSelected);
      outside.boardNumber = base.boardNumber;
      break;
    }
    data.outside.push_back(std::move(outside));
  }
  return data;
}

}  // namespace qv
