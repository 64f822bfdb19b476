// The DOS drive letters and the host directories they stand for.
//
// By default C: is the host root "/" and no other letter is mapped. The
// environment variable QUORVEX_DRIVES maps or re-maps letters with entries
// "L=HOSTDIR" separated by ';', e.g. "C=/home/sysop/dosbox/c;D=/mnt/cd".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qv::platform {

struct DriveMap {
  // Host root per letter A..Z, an absolute host path without a trailing '/'
  // (the host root itself is "/"); empty when the letter is not mapped.
  std::array<std::string, 26> roots;

  static DriveMap standard();                  // C: is "/"
  const std::string& root(char letter) const;  // either case; empty when unmapped
};

// Applies the entries of a QUORVEX_DRIVES value to map. On a malformed entry
// returns false and sets badEntry to it; map is then unspecified.
bool applyDriveMapping(std::string_view mapping, DriveMap& map, std::string& badEntry);

}  // namespace qv::platform
