// A FidoNet address, zone:net/node with an optional .point, as sysops write
// it and as packets and kludge lines carry it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::fidonet {

struct FtnAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;  // 0 for a node itself
  bool operator==(const FtnAddress&) const = default;
};

// "Z:N/F" or "Z:N/F.P", decimal numbers only, with or without a 5D domain
// ("@fidonet"), which is dropped. Zone 0 is no zone, and net
// 65535 is what a packet from a point puts in its net field, so neither is
// an address. Nothing when text is anything else.
std::optional<FtnAddress> parseFtnAddress(std::string_view text);

// "Z:N/F", with ".P" only for a point: the form MSGID and origin lines use.
std::string addressText(const FtnAddress& address);

// "Z:N/F" without the point: the form the INTL line uses.
std::string nodeText(const FtnAddress& address);

}  // namespace qv::fidonet
