// The date window's lines from wherever a reader stands up to a chosen
// offset: every traffic line tallied, the last date header's date kept, the
// window ended by a header past the TO date. The whole window is one such
// part, or many parts read side by side (stretch_scan.h) and joined in the
// log's order, which gives the same tally, period and outcome.
#pragma once

#include <cstdint>
#include <optional>

#include "bbs/base_table.h"
#include "core/mail_date.h"
#include "log/base_index.h"
#include "log/fast_path.h"
#include "log/header_date.h"
#include "log/traffic_tally.h"
#include "text/short_text.h"
#include "text/text_reader.h"

namespace qv {

// What every part of one window is read by.
struct WindowRules {
  const BaseIndex& index;  // the base table's index
  FastPath fastPath;
  MailDate to;  // the TO date; not given: the window runs to the log's end
};

struct WindowPart {
  bool sawHeader = false;  // a date header lay in the part; the last one's date:
  HeaderDate date;
  bool endsWindow = false;  // that header lies past the TO date: nothing after it counts
  bool endsText = false;    // the log ended in the part (its end or a Ctrl-Z)
  bool failed = false;      // a read failed, so the part may be incomplete
  // The part met a header that names no month before any header that does,
  // without the month before the part to keep: it stopped there, and must
  // be read again once that month is known.
  bool needsMonth = false;
  // When the part ends the scan by its window or text: where the log's
  // unread part begins, counted in the reader's offsets. The first byte of
  // the header past the TO date, the byte after a Ctrl-Z, or the end.
  std::uint64_t unreadFrom = 0;

  // Nothing after this part belongs to the window.
  bool endsScan() const { return endsWindow || endsText || failed; }
};

// True when a header of that date lies past the TO date, which ends the
// window; never when no TO date is given.
bool liesPastTo(const DateNumbers& header, const MailDate& to);

// Where the log's unread part begins once reader's text has ended: past
// the Ctrl-Z that ended it, or at the end.
std::uint64_t textEnd(TextReader& reader);

// Reads reader's lines up to the first one that starts limit bytes or more
// into reader's source, or until the window or the text ends or a read
// fails, and tallies their traffic into counts. month is the month text the
// headers before the part left, which a header naming no month keeps; when
// it is not known the part may end with needsMonth.
WindowPart scanWindowLines(TextReader& reader, std::uint64_t limit, TrafficCounts& counts, const WindowRules& rules,
                           std::optional<ShortText<2>> month);

// The window so far followed by the part right after it: the part's header
// (if any) becomes the last one, and its ending the window's. The counts are
// joined apart.
void joinWindowPart(WindowPart& window, const WindowPart& next);

}  // namespace qv
