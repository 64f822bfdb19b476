// What an option that names a file of this machine (--json, --csv, --html,
// --history, --post, POSTDIR) takes. On a POSIX host a drive letter and
// colon or a backslash is a DOS path typed by mistake: it would make a host
// file of that very name. On Windows they are the host's own path syntax.
#pragma once

#include <string_view>

namespace qv::platform {

bool isHostPath(std::string_view value);

// What such an option takes, as its "Bad value" message says it.
std::string_view hostPathForm();

}  // namespace qv::platform
