// How a file the run makes is written at a place: the same rule on every
// host, whatever the host calls its links and devices.
#include "platform/file_place.h"

namespace qv::platform {

OutputWay outputWayAt(const FilePlace& place) {
  if (place.leadsTo == PlaceKind::CharDevice) return OutputWay::InPlace;
  if (place.kind == PlaceKind::Missing || place.kind == PlaceKind::Regular) return OutputWay::Replace;
  return OutputWay::Refused;
}

}  // namespace qv::platform
