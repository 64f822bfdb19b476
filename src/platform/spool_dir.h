// A directory another program takes files from as soon as they appear, such
// as a tosser's inbound. A run holds the directory while it posts, so two
// runs never post at once; each new file is written whole under a temporary
// name and then given a name no file has, so the taker never sees half a
// file and no file is ever replaced. The small notes a run keeps between
// runs (the last serial number used) are kept in such a directory too.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/host_file.h"

namespace qv::platform {

class SpoolDir {
 public:
  SpoolDir() = default;
  SpoolDir(const SpoolDir&) = delete;
  SpoolDir& operator=(const SpoolDir&) = delete;
  ~SpoolDir();

  enum class Hold {
    Held,
    Unusable,  // not a directory that can be opened
    Busy,      // another run held it all of wait
  };
  // Opens the directory at dir (a host path) and waits until no other run
  // holds it, at most wait: a run that holds it longer is wedged.
  Hold hold(const std::string& dir, std::chrono::milliseconds wait = kLockWait);

  // The host path of name inside the directory.
  std::string pathOf(std::string_view name) const;

  // The bytes of the small file name in the directory; empty when there is
  // none or it cannot be read.
  std::string readNote(std::string_view name) const;
  // Replaces the small file name with bytes, whole or not at all.
  bool writeNote(std::string_view name, std::string_view bytes) const;

  // Writes bytes as a new file named nameFor(0), or nameFor(1) when that
  // name is taken, and so on up to nameFor(attempts - 1). The name it got,
  // or empty on failure, with nothing left behind.
  std::string placeNew(std::string_view bytes, const std::function<std::string(unsigned)>& nameFor,
                       unsigned attempts) const;

 private:
  std::string dir_;
  HostFile held_;
};

}  // namespace qv::platform
