// Where the report goes: the report file is appended to, or created, and
// every write to it is checked.
#pragma once

#include <string_view>

#include "app/run_context.h"
#include "platform/host_file.h"

namespace qv {

// Completes reportPath, announces it, and opens the report file for writing
// at its end (cutting a trailing end-of-text mark first) or creates it. The
// file is held for this run alone until it is closed, so runs started
// together append whole reports one after the other.
platform::HostFile openReportFile(RunContext& ctx);

// After a write: on failure closes the file and ends the run with IoError.
void checkReportWrite(RunContext& ctx, platform::HostFile& report, bool ok);

// Closes the report file; a failure ends the run with IoError.
void closeReportFile(RunContext& ctx, platform::HostFile& report);

}  // namespace qv
