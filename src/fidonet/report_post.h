// A text report posted as FidoNet mail: echomail into an area or netmail to
// one address, in as many messages as its size needs, all in one packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fidonet/ftn_address.h"
#include "fidonet/post_settings.h"
#include "platform/clock.h"

namespace qv::fidonet {

// The widest line a message carries, and the most text one message holds.
inline constexpr std::size_t kMaxLineColumns = 79;
inline constexpr std::size_t kMaxMessageText = std::size_t{12} * 1024;

struct ReportPost {
  FtnAddress from;   // the board's own address
  FtnAddress to;     // netmail's destination, and the packet's
  std::string area;  // the echo's tag; empty for netmail
  std::string fromName;
  std::string toName;
  std::string subject;
  std::string origin;    // the echomail origin line's text
  std::string password;  // the packet's; empty for none
};

// The post as settings ask for it, each setting left empty given its
// default; boardName is the board's name from its status file. Every text
// is made safe for a message (message_safety.h).
ReportPost resolvePost(const PostSettings& settings, std::string_view boardName);

// The report's lines as messages carry them: CR LF and LF ends dropped, a
// line wider than kMaxLineColumns loses its blanks past that column and is
// then broken there. A null byte, a CR inside a line or a ^A becomes
// kStandIn, and a line (or a broken line's piece) that starts as a tosser's
// own is carried one blank further in.
std::vector<std::string> messageLines(std::string_view report);

// The lines of each message the post needs: all of them in one when the
// text fits kMaxMessageText, else split between lines into messages that do.
// heading is a table's heading as the lines have it, its last line the rule
// under it; the table runs to the next line equal to that rule. A message
// that starts inside the table starts with the heading again, so its
// columns are named in every part.
std::vector<std::vector<std::string>> splitIntoMessages(const ReportPost& post, const std::vector<std::string>& lines,
                                                        const std::vector<std::string>& heading = {});

// The whole packet: one message a part, whose MSGID serials run from
// firstSerial up and whose subjects end " (i/n)" when there are several.
std::string reportPacket(const ReportPost& post, const std::vector<std::vector<std::string>>& parts,
                         const platform::LocalTime& now, std::uint32_t firstSerial);

}  // namespace qv::fidonet
