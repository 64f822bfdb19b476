// Where the ledger stopped in a mail log, and how a later run knows the log
// again. A log is known by its bytes, never by its name: a fingerprint of a
// prefix that lies inside the part already added, so a log that only grew
// keeps its fingerprint, one that was erased, replaced or cut short loses
// it, and the same bytes are known whatever path leads to them (a hard
// link, another drive letter, a copy, a rotated log under its new name).
//
// A run that purges keeps the unread rest of the log, from a byte K on. The
// position then holds two identities, and whichever the log on disk shows
// applies: the log as it was (the purge failed or never happened) and the
// rest as the purge leaves it (the same recorded end, K bytes earlier).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/byte_source.h"

namespace qv::history {

// The longest prefix a fingerprint covers.
inline constexpr std::uint64_t kFingerprintBytes = 4096;

struct LogIdentity {
  std::uint64_t prefixLength = 0;  // at most kFingerprintBytes, never past offset
  std::uint64_t prefixHash = 0;
  std::uint64_t offset = 0;  // the byte after the last complete line added
  friend bool operator==(const LogIdentity&, const LogIdentity&) = default;
};

struct LogPosition {
  LogIdentity whole;                // the log as the run read it
  std::optional<LogIdentity> rest;  // the log as the purge leaves it
  std::string sectionHeader;        // the date texts of the section open at the offset
};

// The fingerprint of length bytes of log from offset from; nullopt when they
// cannot all be read.
std::optional<std::uint64_t> fingerprint(const PositionedSource& log, std::uint64_t from, std::uint64_t length);

// The identity of the part of log that starts at from, added up to end
// (from 0 when from lies at or past end); nullopt when a read fails.
std::optional<LogIdentity> identify(const PositionedSource& log, std::uint64_t from, std::uint64_t end);

// The beginning of the log now on disk, read once, against which every
// position the ledger holds is tried.
class LogStart {
 public:
  // Reads the first kFingerprintBytes of log, size bytes long; ok() is
  // false when a read fails.
  LogStart(const PositionedSource& log, std::uint64_t size);
  bool ok() const { return ok_; }

  // True when the log starts as identity says and reaches its offset. An
  // identity of no bytes says nothing, and matches no log.
  bool matches(const LogIdentity& identity) const;

  // Where a run goes on in this log under position: the offset of
  // whichever identity it matches (the whole first), else 0.
  std::uint64_t resumeOffset(const LogPosition& position) const;

 private:
  std::uint64_t size_;
  std::vector<std::uint64_t> hashes_;  // the fingerprint of each prefix, by its length
  bool ok_ = true;
};

}  // namespace qv::history
