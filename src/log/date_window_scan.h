// Walks the mail log once, front to back: finds the header that opens the
// date window, tallies every traffic line inside it and fills the report
// period from the headers it passes.
#pragma once

#include "app/run_context.h"

namespace qv {

// Opens, scans and closes the log at logDir + logName. Ends the run with
// IoError when the log cannot be opened, read or closed, and with Aborted
// when no header opens the window.
void scanMailLog(RunContext& ctx);

}  // namespace qv
