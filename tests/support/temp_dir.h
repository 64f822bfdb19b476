// A fresh, real temporary directory per test, removed afterwards.
#pragma once

#include <string>
#include <string_view>

namespace qv::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Host path of rel inside the directory.
  std::string at(std::string_view rel) const;
  // Writes content to rel (parents created); returns its host path.
  std::string write(std::string_view rel, std::string_view content) const;
  // Creates directory rel and its parents; returns its host path.
  std::string mkdir(std::string_view rel) const;
  // The bytes of rel, or "<missing>" when there is no such file.
  std::string read(std::string_view rel) const;
  bool exists(std::string_view rel) const;

 private:
  std::string path_;
};

}  // namespace qv::test
