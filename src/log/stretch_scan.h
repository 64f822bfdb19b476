// The date window read as stretches of the log side by side, one thread a
// processor. A stretch holds the lines that start inside it: a line always
// starts right after an LF, or after a CR that no LF follows, so where a
// stretch's first line starts can be told from the bytes at its border
// alone. Each stretch is scanned into counts of its own; the stretches are
// then joined strictly in the log's order and none past the first one that
// ends the window (a header past the TO date, the log's end, a Ctrl-Z, a
// failed read) counts, so the outcome is what one reader going front to
// back would give. A stretch cannot know the month text the headers before
// it leave (a header that names no month keeps it); in the rare stretch
// whose outcome hangs on it, it is read again once the stretches before it
// are joined. Only a few stretches are ever read ahead of the joined
// ones: a window that ends early leaves the rest of the log unread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/window_lines.h"
#include "text/byte_source.h"
#include "text/text_reader.h"

namespace qv {

struct StretchPlan {
  unsigned threads = 1;   // scanning at once (the calling thread is one of them)
  std::size_t bytes = 1;  // per stretch, at least 1
  // Stretches the calling thread reads by itself before it starts the
  // others: a window that ends in them does not pay for their start.
  std::uint64_t alone = 0;
};

// One thread for each processor, up to four, stretches that fill the
// reader's buffer in one read (255 KiB), the first MiB read alone.
StretchPlan defaultStretchPlan();

// True when a window of up to that many bytes is worth reading in
// stretches: there are threads to share them, and enough of them (16) to
// pay for starting the threads.
bool worthStretches(const StretchPlan& plan, std::uint64_t windowBytes);

// Scans the window from offset start of log (where a line starts) to its end
// in stretches, tallying into counts, and gives the whole window as one part,
// as scanWindowLines would from there with month. log must give the same
// bytes at an offset whenever it is read. reader is the calling thread's:
// what it holds is dropped, and its buffer serves again when it is large
// enough. parts, when given, takes the parts as they are joined (with
// rules.byDay, their counts day by day); the whole part then gives no cuts.
WindowPart scanWindowInStretches(const PositionedSource& log, std::uint64_t start, const StretchPlan& plan,
                                 TrafficCounts& counts, const WindowRules& rules, const ShortText<2>& month,
                                 TextReader& reader, PartsInOrder* parts = nullptr);

}  // namespace qv
