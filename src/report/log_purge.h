// The last steps of a run: erasing the mail log on request, and the summary.
#pragma once

#include "app/run_context.h"

namespace qv {

// Erases the mail log when purgeLog is set; a failure ends the run with
// IoError and leaves the log in place.
void purgeMailLog(RunContext& ctx);

// Prints "Done:  Processed <n> bases." and ends the run with Done.
[[noreturn]] void printRunSummary(RunContext& ctx);

}  // namespace qv
