/*
 * Builds the path of a per-user state directory from the environment, or failing that the password
 * database, without creating it; makeDirectories turns a path into directories.
 */
#include "platform/user_state.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qv::platform {
namespace {

constexpr const char* kOwnDir = "/quorvex";

// A relative value counts as unset.
std::string absoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string userStateDir() {
  if (const std::string state = absoluteEnv("XDG_STATE_HOME"); !state.empty()) return state + kOwnDir;
  std::string home = absoluteEnv("HOME");
  if (home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) home = user->pw_dir;
  }
  if (home.empty() || home[0] != '/') return {};
  return home + "/.local/state" + kOwnDir;
}

bool makeDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  // Searching from 1 skips a leading slash: /a/b makes /a, then /a/b once find gives npos.
  for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = dir.substr(0, end);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (end == std::string::npos) break;
  }
  // EEXIST also comes back for a plain file, so the end result is checked.
  return isDirectory(dir);
}

}  // namespace qv::platform
