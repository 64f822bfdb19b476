// The ledger's pass over a mail log: every traffic line that counts, from
// a given offset to the end of the text, summed per section and handed on
// when the section ends, so memory does not grow with the log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bbs/base_table.h"
#include "log/daily_traffic.h"
#include "log/fast_path.h"
#include "log/header_date.h"
#include "log/stretch_scan.h"
#include "log/traffic_tally.h"
#include "log/window_lines.h"
#include "text/byte_source.h"

namespace qv::history {

// A section's counts per name the traffic lines gave, and its day as the
// per-day data dates it (YYYY-MM-DD, "" for a header that names no calendar
// date, or for lines before the first header).
using SectionCounts = std::unordered_map<std::string, BaseCounts>;
using SectionSink = std::function<void(const std::string& day, const SectionCounts& counts)>;

struct PassResult {
  std::uint64_t end = 0;    // the byte after the last complete line taken
  std::uint64_t lines = 0;  // complete lines taken
  HeaderDate section;       // the header date in force at end
  bool failed = false;      // a read failed; nothing of the pass counts
};

// Reads log from offset from up to size (its length when the run began),
// the section open there dated by section. A last line without its line end
// is left for a later run, when the mail processor has finished it; a Ctrl-Z
// ends the text, as it does for the board.
PassResult passOverLog(const PositionedSource& log, std::uint64_t from, std::uint64_t size, const HeaderDate& section,
                       const SectionSink& sink);

// Joins a scan's parts in the log's order into sections, each handed to
// sink when it ends, summed by name as passOverLog sums them: the lines of
// the table's bases from their rows (indexed is the table the parts were
// counted by, none of its bases selected), the others by the names they
// gave. Call flush() after the last part.
class SectionBook final : public PartsInOrder {
 public:
  SectionBook(const BaseTable& indexed, const HeaderDate& section, SectionSink sink);

  void opens(const HeaderDate& date) override;
  void add(const WindowPart& part, const TrafficCounts& rest) override;
  // Hands the open section to the sink.
  void flush();
  // The date of the section open after the parts added so far.
  const HeaderDate& section() const { return section_; }

 private:
  void addNames(const std::map<std::string, BaseCounts>& names, const std::vector<std::size_t>& quiet);

  const BaseTable& indexed_;
  HeaderDate section_;
  std::string day_;
  // The open section's counts: by entry as the parts counted them, turned
  // into names once, when it ends; and by name.
  TrafficCounts entries_;
  std::vector<bool> quiet_;
  std::map<std::string, BaseCounts> names_;
  SectionSink sink_;
};

// The offset after the last line end (CR or LF) among the bytes of log from
// from up to size; from when there is none, nothing on a failed read. Read
// from the back, so it costs about one line.
std::optional<std::uint64_t> afterLastLineEnd(const PositionedSource& log, std::uint64_t from, std::uint64_t size);

// The same pass for a long log: the whole lines read many at a time by the
// scan's fast path, in stretches side by side, the line after the last line
// end the careful way. It gives what passOverLog gives, though a section may
// come to sink in more than one call: each name's sums per day add up the
// same. board is the board's table; its bases' lines count in rows instead
// of by name. log must give the same bytes at an offset whenever it is read,
// up to size.
PassResult passOverLogQuickly(const PositionedSource& log, std::uint64_t from, std::uint64_t size,
                              const HeaderDate& section, const SectionSink& sink, const BaseTable& board,
                              const StretchPlan& plan = defaultStretchPlan(), FastPath path = bestFastPath());

}  // namespace qv::history
