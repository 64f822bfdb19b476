#include "report/traffic_files.h"

#include "core/messages.h"
#include "platform/host_output.h"

namespace qv {

void writeHostFile(Console& console, std::string_view what, const std::string& hostPath, std::string_view bytes) {
  printWriting(console, what, hostPath);
  requireIo(console, platform::replaceHostFile(hostPath, bytes), "writing", hostPath);
}

}  // namespace qv
