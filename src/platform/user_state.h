// Where the runs of one user keep what a later run needs to know and no
// board file holds, such as the last MSGID serial number a post used: the
// user's state directory as the XDG base directories name it.
#pragma once

#include <string>

namespace qv::platform {

// $XDG_STATE_HOME/quorvex when that is an absolute path, else
// ~/.local/state/quorvex, the home from $HOME or else the user database.
// Empty when no home is known.
std::string userStateDir();

// Makes the directory dir and every missing one above it, new ones for the
// user alone (mode 0700). True when dir is a directory then.
bool makeDirectories(const std::string& dir);

}  // namespace qv::platform
