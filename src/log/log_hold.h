// The mail log as a purging run holds it from the scan to the purge.
#pragma once

#include <cstdint>

#include "platform/host_file.h"

namespace qv {

struct LogHold {
  // The log's directory, locked: runs that purge one log take turns, so no
  // two of them report the same traffic.
  platform::HostFile lock;
  // The log as read, kept open: the purge knows it again, and leaves alone
  // a log that was replaced or renamed meanwhile.
  platform::HostFile file;
  // Where the part the run did not read begins: the first byte of the header
  // that ended the window, the byte after a Ctrl-Z, or the end as read.
  std::uint64_t unreadFrom = 0;
};

}  // namespace qv
