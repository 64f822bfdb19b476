#include "report/packet_post.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/messages.h"
#include "fidonet/report_post.h"
#include "platform/clock.h"
#include "platform/spool_dir.h"
#include "report/report_layout.h"

namespace qv {
namespace {

// The last MSGID serial the board's posts into the directory used. Serials
// follow the clock's seconds, and a post in the same second as the one
// before (or many in a row) takes the numbers after it, so no two posts
// share one while the note is kept.
constexpr std::string_view kSerialNote = "QUORVEX.SEQ";
// Names tried after the first when other programs' packets have them.
constexpr unsigned kNameAttempts = 64;

std::string hexText(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

std::uint32_t lastSerial(const platform::SpoolDir& spool) {
  const std::string note = spool.readNote(kSerialNote);
  std::uint32_t value = 0;
  std::from_chars(note.data(), note.data() + note.size(), value, 16);
  return value;
}

}  // namespace

void postReport(Console& console, const fidonet::PostSettings& settings, std::string_view boardName,
                std::string_view report) {
  const fidonet::ReportPost post = fidonet::resolvePost(settings, boardName);
  const auto parts = fidonet::splitIntoMessages(post, fidonet::messageLines(report), tableHeading());

  platform::SpoolDir spool;
  requireIo(console, spool.hold(settings.dir), "writing", settings.dir);
  const platform::LocalTime now = platform::localNow();
  const auto clockSerial = static_cast<std::uint32_t>(now.epochSeconds);
  const std::uint32_t last = lastSerial(spool);
  const std::uint32_t first = clockSerial > last ? clockSerial : last + 1;
  const auto count = static_cast<std::uint32_t>(parts.size());
  // Noted before the packet appears: a post that fails after this only
  // leaves numbers unused.
  requireIo(console, spool.writeNote(kSerialNote, hexText(first + count - 1) + "\n"), "writing",
            spool.pathOf(kSerialNote));

  const std::string packet = fidonet::reportPacket(post, parts, now, first);
  auto nameFor = [&](unsigned attempt) { return hexText(first + attempt) + ".PKT"; };
  const std::string placed = spool.placeNew(packet, nameFor, kNameAttempts);
  requireIo(console, !placed.empty(), "writing", spool.pathOf(nameFor(0)));
}

}  // namespace qv
