// The date window's lines from wherever a reader stands up to a chosen
// offset: every traffic line tallied, the last date header's date kept, the
// window ended by a header past the TO date. The whole window is one such
// part, or many parts read side by side (stretch_scan.h) and joined in the
// log's order, which gives the same tally, period and outcome.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bbs/base_table.h"
#include "core/mail_date.h"
#include "log/base_index.h"
#include "log/daily_traffic.h"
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
  // Counted day by day: each part keeps its counts cut at its date headers,
  // by name what the lines that named no entry counted, and which entries
  // had lines that moved no message. The index then also holds the board's
  // other bases, after the selected ones: entries past selectedBases count
  // in rows of their own, which the day book turns into names.
  bool byDay = false;
  std::size_t selectedBases = 0;
  // A purging run reads whole lines only: a last line the log's end cuts
  // off (the mail processor is still writing it) is not read, and the log's
  // unread part begins at its first byte.
  bool wholeLinesOnly = false;
};

// At a date header a part counted by day accepted: the counts of the lines
// before it (since the part's start or the cut before), after which the
// header's date dates what follows.
struct HeaderCut {
  HeaderDate date;
  TrafficCounts before;
  // What the lines before it that named no entry counted, by name, and
  // the entries that had a line that moved no message.
  std::map<std::string, BaseCounts> names;
  std::vector<std::size_t> quiet;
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
  // the header past the TO date, the byte after a Ctrl-Z, the first byte of
  // a last line left unread (WindowRules::wholeLinesOnly), or the end.
  std::uint64_t unreadFrom = 0;
  // Counted by day only: the part's cuts in the log's order, and what the
  // lines after the last cut that named no entry counted by name, and the
  // entries that had a line after it that moved no message.
  std::vector<HeaderCut> cuts;
  std::map<std::string, BaseCounts> names;
  std::vector<std::size_t> quiet;
  std::uint64_t lines = 0;  // lines the part took, as the text reader counts them

  // Nothing after this part belongs to the window.
  bool endsScan() const { return endsWindow || endsText || failed; }
};

// Takes a window's parts in the log's order, as they are joined, each with
// what it counted after its last cut.
class PartsInOrder {
 public:
  // Before the first part: the date of the header that opened the window.
  virtual void opens(const HeaderDate& /*date*/) {}
  virtual void add(const WindowPart& part, const TrafficCounts& rest) = 0;

 protected:
  ~PartsInOrder() = default;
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

// Adds what a part counted to counts: the lines before each of its cuts and
// rest, the counts after the last.
void addPartCounts(const WindowPart& part, const TrafficCounts& rest, TrafficCounts& counts);

// The window so far followed by the part right after it: the part's header
// (if any) becomes the last one, its ending the window's, and its lines are
// added. The counts are joined apart.
void joinWindowPart(WindowPart& window, const WindowPart& next);

}  // namespace qv
