// The settings while the settings stage builds them, with what its checks
// need: the console for its messages, the file system for the report
// directory test.
#pragma once

#include "core/console.h"
#include "platform/file_system.h"
#include "settings/run_settings.h"

namespace qv {

struct SettingsDraft {
  Console& console;
  const platform::FileSystem& fs;
  RunSettings settings;
};

}  // namespace qv
