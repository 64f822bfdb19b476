// Posting the report a run appended to the board's tosser: one FidoNet
// packet, new in the directory the tosser takes packets from.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/console.h"
#include "fidonet/post_settings.h"
#include "platform/clock.h"
#include "platform/host_file.h"

namespace qv {

// Writes a packet holding report (as one message, or several when it is
// large) into settings.dir under a new name, 8 hex digits and .PKT. A
// failure shows the writing error with the packet's name (the directory's
// when it cannot be used) and ends the run with IoError, no packet left; so
// does a directory another run holds all of lockWait, with the opening
// error and the directory's name. now is the run's moment: the packet's
// date, and the floor of its messages' serial numbers. Answers the packet's
// name.
std::string placeReportPacket(Console& console, const fidonet::PostSettings& settings, std::string_view boardName,
                              std::string_view report, const platform::LocalTime& now,
                              std::chrono::milliseconds lockWait = platform::kLockWait);

// placeReportPacket, then the line naming the packet and its directory.
void postReport(Console& console, const fidonet::PostSettings& settings, std::string_view boardName,
                std::string_view report, const platform::LocalTime& now,
                std::chrono::milliseconds lockWait = platform::kLockWait);

}  // namespace qv
