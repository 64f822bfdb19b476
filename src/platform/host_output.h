// Files the run writes for the host (data for scripts and web pages): each
// is written whole under a temporary name beside its target and then renamed
// into place, so a reader sees the old file or the new one, never half of it.
// A character device (/dev/null, a terminal) is written into instead.
#pragma once

#include <string>
#include <string_view>

namespace qv::platform {

// Replaces (or creates) the file at hostPath, a host path relative to the
// working directory or absolute, with bytes; a character device there (or
// a link to one) is written into, and anything else (a link to something
// else, a pipe, a directory) refused: see outputWayAt. New files get the
// usual permissions (0666 less the umask). Temporary files a run that is
// gone left for this name are removed first. False on any failure, with the
// target as it was and no temporary file left behind.
bool replaceHostFile(const std::string& hostPath, std::string_view bytes);

// Writes all of bytes to the open descriptor fd, going on after a short
// write or an interrupted one. False on any failure.
bool writeAll(int fd, std::string_view bytes);

// True when something exists at hostPath (a host path; links followed).
bool hostFileExists(const std::string& hostPath);

}  // namespace qv::platform
