// The last steps of a run: purging the mail log on request, and the summary.
#pragma once

#include "app/run_context.h"

namespace qv {

// With purgeLog set, drops from the log what the scan read (logHold): the
// log is erased when nothing else is in it, else replaced by its unread
// rest. A log that is not the one read, or cannot be changed, ends the run
// with IoError and stays as it is.
void purgeMailLog(RunContext& ctx);

// Prints "Done:  Processed <n> bases." and ends the run with Done.
[[noreturn]] void printRunSummary(RunContext& ctx);

}  // namespace qv
