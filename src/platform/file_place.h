// Where a host path leads, looked at before anything is written there: what
// the name is now (a symbolic link not followed), the file it leads to, and
// the directory a new file of that name would be made in. Two paths are
// compared here, by the files' identities, never by their spelling.
#pragma once

#include <string>

#include "platform/host_file.h"

namespace qv::platform {

enum class PlaceKind { Missing, Regular, CharDevice, Directory, Link, Other };

struct FilePlace {
  PlaceKind kind = PlaceKind::Missing;     // the name itself: a symbolic link is Link
  PlaceKind leadsTo = PlaceKind::Missing;  // links followed: never Link; Missing when dangling
  FileId file;                             // what it leads to; none when Missing
  FileId dir;                              // the directory the name is in; none when there is none
  std::string name;                        // the last component
  bool dirWritable = false;                // this process may make and rename files in dir
  bool writable = false;                   // this process may write what it leads to (or into it)
};

// The place hostPath (relative to the working directory, or absolute) names.
FilePlace placeOf(const std::string& hostPath);

// Whether two places are one file: both lead to one existing file, under
// any of its names or links, or neither file exists yet and both would be
// made under one name in one directory.
bool samePlace(const FilePlace& a, const FilePlace& b);

// How a file the run makes for the host is written at a place: replaced by
// a rename (a regular file, or none yet), written into where it is (a
// character device such as /dev/null, or a link to one: nothing is
// replaced), or not at all (a link to anything else, a pipe, a directory, a
// block device, a socket), so that no link or device node is ever replaced.
enum class OutputWay { Replace, InPlace, Refused };
OutputWay outputWayAt(const FilePlace& place);

}  // namespace qv::platform
