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
  identity.offset = end > from ? end - from : 0;
  identity.prefixLength = std::min(identity.offset, kFingerprintBytes);
  const std::optional<std::uint64_t> hash = fingerprint(log, from, identity.prefixLength);
  if (!hash) return std::nullopt;
  identity.prefixHash = *hash;
  return identity;
}

bool matches(const LogIdentity& identity, const PositionedSource& log, std::uint64_t size) {
  if (size < identity.offset || size < identity.prefixLength) return false;
  const std::optional<std::uint64_t> hash = fingerprint(log, 0, identity.prefixLength);
  return hash && *hash == identity.prefixHash;
}

std::uint64_t resumeOffset(const LogPosition& position, const PositionedSource& log, std::uint64_t size) {
  if (matches(position.whole, log, size)) return position.whole.offset;
  if (position.rest && matches(*position.rest, log, size)) return position.rest->offset;
  return 0;
}

}  // namespace qv::history
