/*
 * Accepts non-empty text that has no backslash and does not start with a letter and colon:
 * "out/a.json" and "1:a" pass, "C:a.json" does not.
 */
#include "platform/host_path.h"

namespace qv::platform {

bool isHostPath(std::string_view value) {
  if (value.empty() || value.find('\\') != std::string_view::npos) return false;
  const bool driveLetter = value.size() >= 2 && value[1] == ':' &&
                           ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z'));
  return !driveLetter;
}

std::string_view hostPathForm() { return "a path on this host, with no drive letter and no backslash"; }

}  // namespace qv::platform
