// The path settings that a switch and a configuration key share: the mail
// log's filespec and the report file, both split the DOS way.
#pragma once

#include <string_view>

#include "settings/run_settings.h"
#include "settings/settings_draft.h"

namespace qv {

// True unless listing dir's "*.*" fails with a DOS result from 4 to 17
// (access denied, invalid drive and the like). A missing file, a missing
// directory (the report stage then fails to create the file) and an empty
// listing all pass.
bool testReportDir(SettingsDraft& ctx, std::string_view dir);

// A log filespec as typed: logDir gets its directory, logName its name and
// extension (upper-cased, the DOS way), logTyped the text itself.
void setLogFile(RunSettings& settings, std::string_view typed);

// True when the name at the end of a filespec survives the DOS cut to 8
// characters and an extension of a full stop and 3 unchanged.
bool fitsDosName(std::string_view filespec);

// A report filespec: reportPath gets directory, name and extension when the
// directory passes testReportDir; otherwise the sysop is told and the report
// falls back to the bare name in the current directory.
void setReportFile(SettingsDraft& ctx, std::string_view value);

}  // namespace qv
