#include "report/output_targets.h"

#include <string>
#include <vector>

#include "core/messages.h"
#include "report/report_file.h"

namespace qv {
namespace {

using platform::FilePlace;

// The files the database engine keeps beside a history while it writes it.
constexpr std::string_view kHistoryCompanions[] = {"", "-journal", "-wal", "-shm"};

bool isInput(const std::vector<platform::FileId>& inputs, const FilePlace& place) {
  for (const platform::FileId& input : inputs) {
    if (place.file.known() && place.file == input) return true;
  }
  return false;
}

void checkReportPlace(Console& console, const platform::FileSystem& fs, std::string_view reportPath) {
  bool ok = false;
  if (fs.fileExists(reportPath)) {
    // Opened the way the report is and closed unchanged: every refusal of
    // the report's own opening is made.
    ok = fs.openAppend(reportPath).isOpen();
  } else {
    const FilePlace place = fs.placeOf(reportPath);
    ok = place.dir.known() && place.dirWritable;
  }
  requireIo(console, ok, "opening", reportShownPath(fs, reportPath));
}

}  // namespace

Outcome<void> checkOutputTargets(Console& console, const platform::FileSystem& fs, const OutputTargets& targets) {
  bool anyData = false;
  for (const DataFileTarget& data : targets.dataFiles) anyData = anyData || !data.path.empty();
  if (!anyData && targets.historyPath.empty() && targets.postDir.empty()) return {};

  // What the run reads and writes, each where it leads.
  const FilePlace log = fs.placeOf(targets.logPath);
  if (!targets.historyPath.empty() && log.leadsTo != platform::PlaceKind::Regular) {
    // A pipe read for the report would be gone before the history could read it.
    return historyNeedsRegularLog(console, targets.logPath);
  }
  std::vector<FilePlace> used = {log, fs.placeOf(targets.reportPath)};
  if (!targets.historyPath.empty()) {
    for (std::string_view companion : kHistoryCompanions) {
      used.push_back(platform::placeOf(std::string(targets.historyPath).append(companion)));
    }
  }
  const FilePlace post = targets.postDir.empty() ? FilePlace() : platform::placeOf(std::string(targets.postDir));
  const std::vector<platform::FileId> inputs = fs.filesRead();

  for (const DataFileTarget& data : targets.dataFiles) {
    if (data.path.empty()) continue;
    const FilePlace place = platform::placeOf(std::string(data.path));
    const platform::OutputWay way = platform::outputWayAt(place);
    if (way == platform::OutputWay::Refused) {
      return outputRefused(console, data.option, data.path, OutputRefusal::NotAFile);
    }
    if (way == platform::OutputWay::InPlace) continue;  // a device: nothing there is replaced
    bool inUse = isInput(inputs, place) || (post.file.known() && place.dir == post.file);
    for (const FilePlace& other : used) inUse = inUse || platform::samePlace(place, other);
    if (inUse) return outputRefused(console, data.option, data.path, OutputRefusal::FileInUse);
    requireIo(console, place.dir.known() && place.dirWritable, "writing", data.path);
    used.push_back(place);
  }

  if (!targets.postDir.empty()) {
    requireIo(console, post.leadsTo == platform::PlaceKind::Directory && post.writable, "writing", targets.postDir);
  }
  checkReportPlace(console, fs, targets.reportPath);
  return {};
}

}  // namespace qv
