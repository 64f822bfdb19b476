#include "report/traffic_files.h"

#include "core/messages.h"
#include "platform/host_output.h"

namespace qv {

void writeHostFile(Console& console, const std::string& hostPath, std::string_view bytes) {
  requireIo(console, platform::replaceHostFile(hostPath, bytes), "writing", hostPath);
}

}  // namespace qv
