// Where and how a run posts its report as FidoNet mail, as the sysop set it:
// what is left empty takes its default when the post is made.
#pragma once

#include <optional>
#include <string>

#include "fidonet/ftn_address.h"

namespace qv::fidonet {

struct PostSettings {
  std::string dir;                        // the directory the packet goes into (a host path)
  std::optional<FtnAddress> address;      // the board's own; needed
  std::optional<FtnAddress> destination;  // netmail's and the packet's; the board's own by default
  std::string area;                       // the echo's tag; empty for netmail
  std::string toName;                     // "All" for echomail, "Sysop" for netmail by default
  std::string fromName;                   // the program's name by default
  std::string subject;                    // "Network mail traffic report" by default
  std::string origin;                     // the board's name by default
  std::string password;                   // the packet's; none by default

  bool wanted() const { return !dir.empty(); }
};

}  // namespace qv::fidonet
