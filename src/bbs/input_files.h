// Making sure the run can find STATUS.DAT, the mail log and the skip file
// before anything is read.
#pragma once

#include "app/run_context.h"

namespace qv {

// Sets the current drive text, turns statusPath into the path of STATUS.DAT
// (the given directory, or found in the current directory, then along PATH),
// fills logDir from where the log was found when none was given, and tests
// that a named skip file exists. Ends the run with StatusNotFound,
// LogNotFound or SkipFileNotFound on the first file missing.
void locateInputFiles(RunContext& ctx);

}  // namespace qv
