#include "report/packet_post.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/messages.h"
#include "fidonet/report_post.h"
#include "platform/clock.h"
#include "platform/spool_dir.h"
#include "platform/user_state.h"
#include "report/report_layout.h"

namespace qv {
namespace {

// MSGID serials are 8 hex digits that no other message from the address
// may have for years: they follow the clock's seconds, and a post within
// the second of an earlier one (or many in a row) takes the numbers after
// it. The last serial used is noted twice: in the post's directory, for
// every user posting there, and in the user's state directory, for every
// directory the user posts into. The directory is held first, then the
// state directory, the same order in every run.
constexpr std::string_view kSerialNote = "QUORVEX.SEQ";
constexpr std::string_view kUserSerialNote = "msgid.seq";
// Names tried after the first when other programs' packets have them.
constexpr unsigned kNameAttempts = 64;

std::string hexText(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

std::uint32_t lastSerial(const platform::SpoolDir& dir, std::string_view name) {
  const std::string note = dir.readNote(name);
  std::uint32_t value = 0;
  std::from_chars(note.data(), note.data() + note.size(), value, 16);
  return value;
}

}  // namespace

std::string placeReportPacket(Console& console, const fidonet::PostSettings& settings, std::string_view boardName,
                              std::string_view report, const platform::LocalTime& now,
                              std::chrono::milliseconds lockWait) {
  const fidonet::ReportPost post = fidonet::resolvePost(settings, boardName);
  const auto parts = fidonet::splitIntoMessages(post, fidonet::messageLines(report), tableHeading());

  platform::SpoolDir spool;
  const platform::SpoolDir::Hold held = spool.hold(settings.dir, lockWait);
  requireIo(console, held != platform::SpoolDir::Hold::Busy, "opening", settings.dir);
  requireIo(console, held == platform::SpoolDir::Hold::Held, "writing", settings.dir);
  const std::string stateDir = platform::userStateDir();
  platform::SpoolDir state;
  const platform::SpoolDir::Hold stateHeld =
      platform::makeDirectories(stateDir) ? state.hold(stateDir, lockWait) : platform::SpoolDir::Hold::Unusable;
  requireIo(console, stateHeld != platform::SpoolDir::Hold::Busy, "opening", stateDir);
  requireIo(console, stateHeld == platform::SpoolDir::Hold::Held, "writing",
            stateDir.empty() ? std::string(kUserSerialNote) : stateDir + "/" + std::string(kUserSerialNote));

  const auto clockSerial = static_cast<std::uint32_t>(now.epochSeconds);
  const std::uint32_t last = std::max(lastSerial(spool, kSerialNote), lastSerial(state, kUserSerialNote));
  const std::uint32_t first = clockSerial > last ? clockSerial : last + 1;
  const auto count = static_cast<std::uint32_t>(parts.size());
  // Noted before the packet appears: a post that fails after this only
  // leaves numbers unused.
  const std::string lastUsed = hexText(first + count - 1) + "\n";
  requireIo(console, spool.writeNote(kSerialNote, lastUsed), "writing", spool.pathOf(kSerialNote));
  requireIo(console, state.writeNote(kUserSerialNote, lastUsed), "writing", state.pathOf(kUserSerialNote));

  const std::string packet = fidonet::reportPacket(post, parts, now, first);
  auto nameFor = [&](unsigned attempt) { return hexText(first + attempt) + ".PKT"; };
  std::string placed = spool.placeNew(packet, nameFor, kNameAttempts);
  requireIo(console, !placed.empty(), "writing", spool.pathOf(nameFor(0)));
  return placed;
}

void postReport(Console& console, const fidonet::PostSettings& settings, std::string_view boardName,
                std::string_view report, const platform::LocalTime& now, std::chrono::milliseconds lockWait) {
  printPosted(console, placeReportPacket(console, settings, boardName, report, now, lockWait), settings.dir);
}

}  // namespace qv
