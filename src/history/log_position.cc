/*
 * Recognises a log by a hash of its first bytes and works out the offset at which reading can
 * resume. identify hashes up to kFingerprintBytes through fingerprint; LogStart reads a log's
 * beginning once and keeps the hash of every prefix, so resumeOffset can test positions with
 * different prefix lengths without reading again. The two hash loops must stay alike, or stored
 * positions would no longer match.
 */
#include "history/log_position.h"

#include <algorithm>
#include <array>

namespace qv::history {

std::optional<std::uint64_t> fingerprint(const PositionedSource& log, std::uint64_t from, std::uint64_t length) {
  // FNV-1a, 64 bits: it tells a different beginning from the same one, and
  // nobody gains by forging a log's first bytes.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  std::array<char, 4096> buffer{};
  while (length > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
    const long got = log.readAt(from, buffer.data(), want);
    if (got <= 0) return std::nullopt;
    for (long i = 0; i < got; ++i) {
      hash ^= static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
      hash *= 0x100000001b3ULL;
    }
    from += static_cast<std::uint64_t>(got);
    length -= static_cast<std::uint64_t>(got);
  }
  return hash;
}

std::optional<LogIdentity> identify(const PositionedSource& log, std::uint64_t from, std::uint64_t end) {
  LogIdentity identity;
  // An end at or before from gives offset 0, an identity that matches refuses.
  identity.offset = end > from ? end - from : 0;
  identity.prefixLength = std::min(identity.offset, kFingerprintBytes);
  const std::optional<std::uint64_t> hash = fingerprint(log, from, identity.prefixLength);
  if (!hash) return std::nullopt;
  identity.prefixHash = *hash;
  return identity;
}

LogStart::LogStart(const PositionedSource& log, std::uint64_t size) : size_(size) {
  const std::size_t length = static_cast<std::size_t>(std::min(size, kFingerprintBytes));
  std::vector<char> bytes(length);
  for (std::size_t at = 0; at < length;) {
    const long got = log.readAt(at, bytes.data() + at, length - at);
    if (got <= 0) {
      ok_ = false;
      return;
    }
    at += static_cast<std::size_t>(got);
  }
  // The same FNV-1a as fingerprint(), each step kept.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  hashes_.reserve(length + 1);
  // hashes_[n] is the hash of the first n bytes, so the start value goes in for n = 0, and a log
  // of 3 bytes leaves four entries.
  hashes_.push_back(hash);
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001b3ULL;
    hashes_.push_back(hash);
  }
}

bool LogStart::matches(const LogIdentity& identity) const {
  if (!ok_ || identity.offset == 0 || identity.prefixLength == 0) return false;
  // A log shorter than the stored offset cannot be resumed there. The second test keeps the index
  // below in range.
  if (size_ < identity.offset || identity.prefixLength >= hashes_.size()) return false;
  return hashes_[static_cast<std::size_t>(identity.prefixLength)] == identity.prefixHash;
}

std::uint64_t LogStart::resumeOffset(const LogPosition& position) const {
  if (matches(position.whole)) return position.whole.offset;
  if (position.rest && matches(*position.rest)) return position.rest->offset;
  return 0;
}

}  // namespace qv::history
