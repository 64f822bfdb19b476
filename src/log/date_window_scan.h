// Walks the mail log once, front to back: finds the header that opens the
// date window, tallies every traffic line inside it and fills the report
// period from the headers it passes.
#pragma once

#include "app/run_context.h"
#include "log/stretch_scan.h"

namespace qv {

// Opens, scans and closes the log at logDir + logName. Ends the run with
// IoError when the log cannot be opened, read or closed, and with Aborted
// when no header opens the window.
void scanMailLog(RunContext& ctx);

// The same with the window's stretches as plan says; one thread reads the
// window front to back in one go, as it does for a log that is no plain file.
void scanMailLog(RunContext& ctx, const StretchPlan& plan);

}  // namespace qv
