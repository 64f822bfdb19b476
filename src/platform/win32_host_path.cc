// On Windows a host path is what the sysop types at the prompt: drive
// letters and backslashes are its own (C:\Quorvex\traffic.db).
#include "platform/host_path.h"

namespace qv::platform {

bool isHostPath(std::string_view value) { return !value.empty(); }

std::string_view hostPathForm() { return "a path on this host"; }

}  // namespace qv::platform
