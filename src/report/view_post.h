// A look at the traffic history posted to the network: the weekly figures
// for the statistics echo come from the history, which outlives the purge,
// not from a log the nightly run has erased.
#pragma once

#include <string>
#include <string_view>

#include "core/calendar.h"
#include "core/console.h"
#include "fidonet/post_settings.h"
#include "settings/history_view_settings.h"

namespace qv {

// The subject a view's message gets unless the sysop gave one: what the
// view shows and over which days, as of today.
std::string viewSubject(const HistoryViewSettings& view, const CalendarDay& today);

// Posts a view's text (as printed, UTF-8) as the message into settings.dir,
// in the board's code page, with viewSubject as the default subject.
// Failures end the run as a report's post does.
void postView(Console& console, const fidonet::PostSettings& settings, const HistoryViewSettings& view,
              const CalendarDay& today, std::string_view text);

}  // namespace qv
