// What a look at the traffic history asks for: --show and the options that
// shape its view.
#pragma once

#include <optional>

#include "core/calendar.h"

namespace qv {

enum class HistoryView { None, Days, Totals, Silent, Weeks, Months };
enum class HistorySort { Name, Inbound, Outbound, Total };
enum class HistoryFormat { Text, Csv, Json };

struct HistoryViewSettings {
  HistoryView show = HistoryView::None;  // --show=days|weeks|months|totals|silent
  int days = 7;                          // --days=N: the days (weeks, months) with traffic a view shows
  std::optional<TypedDay> since;         // --since=: the first day of the totals
  std::optional<TypedDay> until;         // --until=: the last day of the totals
  HistorySort sort = HistorySort::Name;  // --sort=
  int top = 0;                           // --top=N: the first N rows only; 0 for all
  std::optional<int> silentDays;         // --silent=N: only bases silent this long
  HistoryFormat format = HistoryFormat::Text;
};

}  // namespace qv
