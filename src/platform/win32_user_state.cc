// The user's state directory on Windows: %LOCALAPPDATA%\Quorvex, the
// place Windows gives a user's programs for what stays on this machine.
#include <windows.h>

#include <cstdlib>

#include "platform/user_state.h"
#include "platform/win32_host.h"

namespace qv::platform {
namespace {

// "C:\..." or "\\server\share\...": a path that names the same place from
// any working directory.
bool isAbsolute(const std::string& path) {
  const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  return drive || path.starts_with("\\\\");
}

std::string absoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && isAbsolute(value) ? std::string(value) : std::string();
}

bool isDirectory(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(win32::longPath(win32::wideFromAnsi(path)).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::string userStateDir() {
  if (const std::string state = absoluteEnv("XDG_STATE_HOME"); !state.empty()) return state + "\\quorvex";
  if (const std::string local = absoluteEnv("LOCALAPPDATA"); !local.empty()) return local + "\\Quorvex";
  return {};
}

bool makeDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  // Each component after the drive or the share's name, made in turn;
  // a new one inherits the user's own rights from the profile above it.
  std::size_t start = dir.starts_with("\\\\") ? dir.find_first_of("\\/", dir.find_first_of("\\/", 2) + 1) : 2;
  if (start == std::string::npos) return isDirectory(dir);
  for (std::size_t end = dir.find_first_of("\\/", start + 1);; end = dir.find_first_of("\\/", end + 1)) {
    const std::string part = dir.substr(0, end);
    const std::wstring wide = win32::longPath(win32::wideFromAnsi(part));
    if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
    if (end == std::string::npos) break;
  }
  return isDirectory(dir);
}

}  // namespace qv::platform
