#include "fidonet/report_post.h"

#include <algorithm>
#include <cstdio>

#include "core/version.h"
#include "fidonet/message_safety.h"
#include "fidonet/packed_message.h"
#include "fidonet/packet_header.h"
#include "text/cp437.h"
#include "text/text_ops.h"

namespace qv::fidonet {
namespace {

constexpr char kLineEnd = '\r';
constexpr std::string_view kTearLine = "---";  // the PID names the program
constexpr std::string_view kOriginStart = " * Origin: ";
constexpr std::string_view kCharsetKludge = "CHRS: CP437 2";

std::string serialText(std::uint32_t serial) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(serial));
  return text;
}

void addLine(std::string& text, std::string_view line) {
  text.append(line);
  text.push_back(kLineEnd);
}

void addKludge(std::string& text, std::string_view line) {
  text.push_back(kKludge);
  addLine(text, line);
}

// The origin line, its text cut so that the line stays within the width.
std::string originLine(const ReportPost& post) {
  const std::string address = " (" + addressText(post.from) + ")";
  const std::size_t room = kMaxLineColumns - kOriginStart.size() - address.size();
  return std::string(kOriginStart) + post.origin.substr(0, room) + address;
}

// An offset whose text is the longest, for sizing a message's frame.
constexpr int kWidestUtcOffset = -(99 * 60 + 59);

// FTS-4008's form of the offset from UTC: [-]hhmm, no sign when ahead.
std::string utcOffsetText(int minutes) {
  const int size = minutes < 0 ? -minutes : minutes;
  char text[16];
  std::snprintf(text, sizeof text, "%s%02d%02d", minutes < 0 ? "-" : "", size / 60 % 100, size % 60);
  return text;
}

std::string versionText() { return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor); }

// A message's text: the control lines, the report's lines, and for
// echomail the tear and origin lines.
std::string messageText(const ReportPost& post, const std::vector<std::string>& lines, std::uint32_t serial,
                        int utcOffsetMinutes) {
  std::string text;
  const bool echo = !post.area.empty();
  if (echo) {
    addLine(text, "AREA:" + post.area);
  } else {
    addKludge(text, "INTL " + nodeText(post.to) + " " + nodeText(post.from));
    if (post.from.point != 0) addKludge(text, "FMPT " + std::to_string(post.from.point));
    if (post.to.point != 0) addKludge(text, "TOPT " + std::to_string(post.to.point));
  }
  addKludge(text, "MSGID: " + addressText(post.from) + " " + serialText(serial));
  addKludge(text, "PID: " + std::string(kProgramName) + " " + versionText());
  // The report's bytes are the board's: CP437, box characters and all.
  addKludge(text, kCharsetKludge);
  addKludge(text, "TZUTC: " + utcOffsetText(utcOffsetMinutes));
  for (const std::string& line : lines) addLine(text, line);
  if (echo) {
    addLine(text, kTearLine);
    addLine(text, originLine(post));
  }
  return text;
}

std::string partSubject(const std::string& subject, std::size_t part, std::size_t parts) {
  if (parts == 1) return subject;
  const std::string suffix = " (" + std::to_string(part) + "/" + std::to_string(parts) + ")";
  return subject.substr(0, kMaxSubjectLength - suffix.size()) + suffix;
}

}  // namespace

ReportPost resolvePost(const PostSettings& settings, std::string_view boardName) {
  ReportPost post;
  post.from = settings.address.value_or(FtnAddress{});
  post.to = settings.destination.value_or(post.from);
  // What the sysop typed is UTF-8 on the host; the board and its tosser
  // read the code page.
  post.area = messageSafeText(cp437FromUtf8(settings.area));
  const bool echo = !post.area.empty();
  auto text = [](const std::string& set, std::string_view byDefault) {
    return messageSafeText(set.empty() ? std::string(byDefault) : cp437FromUtf8(set));
  };
  post.toName = text(settings.toName, echo ? "All" : "Sysop");
  post.fromName = text(settings.fromName, kProgramName);
  post.subject = text(settings.subject, "Network mail traffic report");
  post.origin = text(settings.origin, trimBlanks(boardName));
  post.password = settings.password;
  return post;
}

std::vector<std::string> messageLines(std::string_view report) {
  std::vector<std::string> lines;
  while (!report.empty()) {
    const std::size_t end = report.find('\n');
    std::string_view raw = report.substr(0, end);
    report.remove_prefix(end == std::string_view::npos ? report.size() : end + 1);
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    const std::string line = messageSafeText(raw);
    std::string_view rest = line;
    while (rest.size() > kMaxLineColumns && rest.back() == ' ') rest.remove_suffix(1);
    // Each piece as it is cut: a break may well start one with "SEEN-BY:".
    do {
      const bool indent = looksLikeTosserLine(rest);
      const std::size_t take = std::min(rest.size(), kMaxLineColumns - (indent ? 1 : 0));
      lines.push_back((indent ? " " : "") + std::string(rest.substr(0, take)));
      rest.remove_prefix(take);
    } while (!rest.empty());
  }
  return lines;
}

std::vector<std::vector<std::string>> splitIntoMessages(const ReportPost& post, const std::vector<std::string>& lines,
                                                        const std::vector<std::string>& heading) {
  // What a message holds besides the report does not depend on the serial's
  // value: it is always eight digits.
  const std::size_t frame = messageText(post, {}, 0, kWidestUtcOffset).size();
  const std::size_t room = kMaxMessageText > frame ? kMaxMessageText - frame : 0;
  std::size_t headingSize = 0;
  for (const std::string& line : heading) headingSize += line.size() + 1;
  std::vector<std::vector<std::string>> parts(1);
  std::size_t used = 0;
  bool inTable = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t size = line.size() + 1;
    if (used + size > room && !parts.back().empty()) {
      parts.emplace_back();
      used = 0;
      // A heading that leaves no room for a row is not repeated.
      if (inTable && headingSize + size <= room) {
        parts.back() = heading;
        used = headingSize;
      }
    }
    parts.back().push_back(line);
    used += size;
    if (inTable) {
      inTable = line != heading.back();
    } else if (!heading.empty() && i + 1 >= heading.size()) {
      inTable = std::equal(heading.begin(), heading.end(),
                           lines.begin() + static_cast<std::ptrdiff_t>(i + 1 - heading.size()));
    }
  }
  return parts;
}

std::string reportPacket(const ReportPost& post, const std::vector<std::vector<std::string>>& parts,
                         const platform::LocalTime& now, std::uint32_t firstSerial) {
  std::string packet = packetHeaderBytes({.from = post.from, .to = post.to, .made = now, .password = post.password});
  std::uint32_t serial = firstSerial;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string text = messageText(post, parts[i], serial++, now.utcOffsetMinutes);
    const std::string subject = partSubject(post.subject, i + 1, parts.size());
    packet += packedMessageBytes({.from = post.from,
                                  .to = post.to,
                                  .written = now,
                                  .toName = post.toName,
                                  .fromName = post.fromName,
                                  .subject = subject,
                                  .text = text});
  }
  packet += kPacketEnd;
  return packet;
}

}  // namespace qv::fidonet
