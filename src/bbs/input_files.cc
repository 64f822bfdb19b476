/*
 * Settles where each input file is and tests that it exists before handing its path on.
 * locateInputFiles takes the status file, the log and the skip file in turn and returns at the
 * first one missing, so later ones are not looked for. Search serves the first two when no
 * directory was given; the skip file is tested only as named. A searchFile call with an empty list
 * is the existence test throughout.
 */
#include "bbs/input_files.h"

#include <string>

#include "bbs/file_search.h"
#include "core/messages.h"
#include "text/text_ops.h"

namespace qv {
namespace {

constexpr std::string_view kStatusFileName = "STATUS.DAT";

// Where a name the sysop did not place is looked for: the current directory
// first (through the drive text, then the bare name), then each PATH
// directory in the order PATH lists them.
class Search {
 public:
  explicit Search(const platform::FileSystem& fs)
      : fs_(fs), currentDrive_(std::string_view(fs.currentDirectory()).substr(0, 2)) {}

  // For STATUS.DAT with C: as the drive, this tries STATUS.DAT, then C:STATUS.DAT, which DOS reads
  // as drive C's current directory, and only then the PATH directories.
  std::string hereThenPath(std::string_view name) const {
    std::string found = searchFile(fs_, name, currentDrive_);
    if (found.empty()) found = searchFile(fs_, name, fs_.searchPath());
    return found;
  }

 private:
  const platform::FileSystem& fs_;
  ShortText<2> currentDrive_;  // "C:"
};

Outcome<Text255> locateStatusFile(Console& console, const platform::FileSystem& fs, const Search& search,
                                  std::string_view statusDir) {
  Text255 statusPath = statusDir;
  if (statusPath.empty()) {
    std::string found = search.hereThenPath(kStatusFileName);
    if (found.empty()) return notFound(console, kStatusFileName, ExitCode::StatusNotFound);
    statusPath = fs.expandPath(found);
  } else {
    // A directory the sysop gave is the only place looked at.
    if (statusPath.back() != '\\') statusPath.append("\\");
    statusPath.append(kStatusFileName);
  }
  // For a directory the sysop gave, this is the first test of the file; after a search it confirms
  // the expanded path.
  if (searchFile(fs, statusPath, "").empty()) return notFound(console, kStatusFileName, ExitCode::StatusNotFound);
  return statusPath;
}

Outcome<Text255> locateMailLog(Console& console, const platform::FileSystem& fs, const Search& search,
                               std::string_view logDir, std::string_view logName) {
  Text255 dir = logDir;
  if (dir.empty()) {
    std::string found = search.hereThenPath(logName);
    if (found.empty()) return notFound(console, logName, ExitCode::LogNotFound);
    dir = splitPath(fs.expandPath(found)).dir;
  }
  Text255 logPath = joinText(dir, logName);
  if (searchFile(fs, logPath, "").empty()) return notFound(console, logPath, ExitCode::LogNotFound);
  return logPath;
}

}  // namespace

Outcome<InputFiles> locateInputFiles(Console& console, const platform::FileSystem& fs, const InputNames& names) {
  const Search search(fs);
  InputFiles files;
  Outcome<Text255> statusPath = locateStatusFile(console, fs, search, names.statusDir);
  if (statusPath.ended()) return Ended{statusPath.code()};
  files.statusPath = *statusPath;
  Outcome<Text255> logPath = locateMailLog(console, fs, search, names.logDir, names.logName);
  if (logPath.ended()) return Ended{logPath.code()};
  files.logPath = *logPath;
  files.skipPath = names.skipPath;
  // The empty test must come first: an empty path means no skip file, not a missing one that ends
  // the run.
  if (!files.skipPath.empty() && searchFile(fs, files.skipPath, "").empty()) {
    return notFound(console, files.skipPath, ExitCode::SkipFileNotFound);
  }
  return files;
}

}  // namespace qv
