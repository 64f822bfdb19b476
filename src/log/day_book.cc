#include "log/day_book.h"

#include <string>

#include "core/mail_date.h"

namespace qv {
namespace {

void addTo(BaseCounts& total, const BaseCounts& counts) {
  total.inbound += counts.inbound;
  total.outbound += counts.outbound;
}

}  // namespace

BaseTable withOutsideBases(const BaseTable& bases) {
  BaseTable indexed;
  indexed.entries = bases.entries;
  for (const UnselectedBase& base : bases.unselected) {
    BaseEntry entry;
    entry.fileName = base.fileName;
    entry.boardNumber = base.boardNumber;
    indexed.entries.push_back(entry);
  }
  return indexed;
}

DayBook::DayBook(DailyTraffic& daily, const BaseTable& indexed, std::size_t selectedBases, const HeaderDate& start)
    : daily_(daily), indexed_(indexed), selectedBases_(selectedBases) {
  openDay(start);
}

void DayBook::add(const WindowPart& part, const TrafficCounts& rest) {
  for (const HeaderCut& cut : part.cuts) {
    addCounts(cut.before);
    addNames(cut.names, cut.quiet);
    openDay(cut.date);
  }
  addCounts(rest);
  addNames(part.names, part.quiet);
}

void DayBook::addNames(const std::map<std::string, BaseCounts>& names, const std::vector<std::size_t>& quiet) {
  for (const auto& [name, counts] : names) addTo(daily_.otherNames[name], counts);
  // A base outside the selection is listed even if it only ever moved no
  // message.
  for (const std::size_t entry : quiet) {
    if (entry > selectedBases_) daily_.otherNames[std::string(indexed_.entries[entry - 1].fileName.view())];
  }
}

// A header opens its day's row even when no traffic follows it, as the
// careful day-by-day scan does.
void DayBook::openDay(const HeaderDate& date) {
  std::vector<BaseCounts>& row = daily_.days[isoDate(date.numbers())];
  row.resize(selectedBases_);
  day_ = &row;
}

void DayBook::addCounts(const TrafficCounts& counts) {
  for (std::size_t entry = 1; entry <= selectedBases_; ++entry) {
    (*day_)[entry - 1].inbound += counts.inbound(entry);
    (*day_)[entry - 1].outbound += counts.outbound(entry);
  }
  // A board base outside the selection is kept by its name, over the whole
  // window; the lines that moved no message came by name already.
  for (std::size_t entry = selectedBases_ + 1; entry <= counts.entries(); ++entry) {
    const BaseCounts moved{counts.inbound(entry), counts.outbound(entry)};
    if (moved.any()) addTo(daily_.otherNames[std::string(indexed_.entries[entry - 1].fileName.view())], moved);
  }
}

}  // namespace qv
