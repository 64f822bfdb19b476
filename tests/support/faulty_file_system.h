// A file system that passes everything on to a real one, except that opening
// one chosen file for reading fails outright or gives a file whose every read
// fails: the faults a test cannot make on a temporary directory as root.
#pragma once

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qv::test {

class FaultyFileSystem final : public platform::FileSystem {
 public:
  enum class Fault { RefuseOpen, FailReads };

  FaultyFileSystem(const platform::FileSystem& inner, std::string path, Fault fault)
      : inner_(inner), path_(std::move(path)), fault_(fault) {}

  bool fileExists(std::string_view path) const override { return inner_.fileExists(path); }
  int findFirst(std::string_view pattern) const override { return inner_.findFirst(pattern); }
  std::string currentDirectory() const override { return inner_.currentDirectory(); }
  std::string hostPathOf(std::string_view path) const override { return inner_.hostPathOf(path); }
  std::string expandPath(std::string_view path) const override { return inner_.expandPath(path); }
  std::string searchPath() const override { return inner_.searchPath(); }
  platform::HostFile openRead(std::string_view path) const override {
    if (path != path_) return inner_.openRead(path);
    if (fault_ == Fault::RefuseOpen) return platform::HostFile();
#ifdef _WIN32
    return platform::HostFile(::_open("NUL", _O_WRONLY | _O_BINARY));  // reading it fails
#else
    return platform::HostFile(::open("/dev/null", O_WRONLY | O_CLOEXEC));  // reading it fails
#endif
  }
  platform::HostFile openReadAny(std::string_view path) const override {
    if (path == path_) return openRead(path);
    return inner_.openReadAny(path);
  }
  platform::HostFile openAppend(std::string_view path) const override { return inner_.openAppend(path); }
  platform::HostFile create(std::string_view path) const override { return inner_.create(path); }
  std::optional<platform::HostFile> lockDirectoryOf(std::string_view path) const override {
    return inner_.lockDirectoryOf(path);
  }
  std::int64_t dropFront(std::string_view path, const platform::HostFile& read, std::uint64_t from) const override {
    return inner_.dropFront(path, read, from);
  }
  platform::FilePlace placeOf(std::string_view path) const override { return inner_.placeOf(path); }
  std::vector<platform::FileId> filesRead() const override { return inner_.filesRead(); }

 private:
  const platform::FileSystem& inner_;
  std::string path_;
  Fault fault_;
};

}  // namespace qv::test
