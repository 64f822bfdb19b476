#include "settings/path_settings.h"

#include <algorithm>
#include <string>

#include "text/text_ops.h"

namespace qv {

bool testReportDir(SettingsDraft& ctx, std::string_view dir) {
  int result = ctx.fs.findFirst(joinText(dir, "*.*"));
  return result < 4 || result > 17;
}

void setLogFile(RunSettings& settings, std::string_view typed) {
  PathParts parts = splitPath(upperCase(typed));
  settings.logDir = parts.dir;
  settings.logName = joinText(parts.name, parts.ext);
  settings.logTyped = typed;
}

bool fitsDosName(std::string_view filespec) {
  PathParts parts = splitPath(filespec);
  return filespec.substr(std::min(parts.dir.size(), filespec.size())) == joinText(parts.name, parts.ext);
}

void setReportFile(SettingsDraft& ctx, std::string_view value) {
  PathParts parts = splitPath(value);
  std::string file = joinText(parts.name, parts.ext);
  if (testReportDir(ctx, parts.dir)) {
    ctx.settings.reportPath = joinText(parts.dir, file);
  } else {
    ctx.console.line("Invalid report directory specified.");
    ctx.settings.reportPath = file;
  }
}

}  // namespace qv
