// The window read line by line the careful way, keeping each day's counts
// and the traffic of names no base of the table has: the plain reference
// the scan's day-by-day counting (the fast path, the stretches and the day
// book) is held to by the tests and the stretch scan's fuzz target. It
// gives the counts, the period's end and the outcome the window's scan
// gives.
#pragma once

#include "bbs/base_table.h"
#include "core/mail_date.h"
#include "log/base_index.h"
#include "log/daily_traffic.h"
#include "log/header_date.h"
#include "log/traffic_tally.h"
#include "log/window_lines.h"
#include "text/text_reader.h"

namespace qv {

// reader stands right after the header that opened the window, whose date
// is start. Tallies into counts through index (of a table of baseCount
// bases) and into daily, up to the header past to, the end of the text or a
// failed read; with wholeLinesOnly, a last line without its line end is not
// read (see WindowRules).
WindowPart scanWindowDaily(TextReader& reader, TrafficCounts& counts, std::size_t baseCount, const BaseIndex& index,
                           const MailDate& to, const HeaderDate& start, DailyTraffic& daily,
                           bool wholeLinesOnly = false);

}  // namespace qv
