/*
 * Makes a new directory under the host's temporary path, resolves its name once, and joins each
 * relative name a test gives to that result. Files are written and read in binary, so CR LF and
 * other bytes stay exact. Removal goes through error codes, so a failed cleanup does not throw out
 * of the destructor.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#ifdef _WIN32
#include <process.h>

#include <chrono>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qv::test {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "quorvex-test-XXXXXX").string();
#ifdef _WIN32
  // No mkdtemp: a name made from the process, the clock and a counter,
  // taken only when create_directory makes it new.
  static unsigned counter = 0;
  bool made = false;
  for (int attempt = 0; attempt < 100 && !made; ++attempt) {
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    // Replaces the six X's with six digits: 1234567 leaves 334567, plus 100000 gives 434567. The
    // counter changes the name even when the clock has not moved.
    pattern.replace(pattern.size() - 6, 6, std::to_string((tick + ::_getpid() * 7919 + ++counter) % 900000 + 100000));
    made = fs::create_directory(pattern);
  }
  if (!made) throw std::runtime_error("no temporary directory could be made");
#else
  // mkdtemp writes the chosen name over the X's in pattern, which is used below.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
#endif
  // canonical needs an existing directory, so it comes after creation.
  path_ = fs::canonical(pattern).string();
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests make files read-only on purpose; give the owner write back first.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

std::string TempDir::at(std::string_view rel) const { return (fs::path(path_) / rel).string(); }

std::string TempDir::write(std::string_view rel, std::string_view content) const {
  fs::path p = fs::path(path_) / rel;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return p.string();
}

std::string TempDir::mkdir(std::string_view rel) const {
  fs::path p = fs::path(path_) / rel;
  fs::create_directories(p);
  return p.string();
}

std::string TempDir::read(std::string_view rel) const {
  std::ifstream in(fs::path(path_) / rel, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  // An empty file sets failbit on s, yet str() still gives "", distinct from "<missing>".
  s << in.rdbuf();
  return s.str();
}

bool TempDir::exists(std::string_view rel) const { return fs::exists(fs::path(path_) / rel); }

}  // namespace qv::test
