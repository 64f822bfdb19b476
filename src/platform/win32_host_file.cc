// HostFile on Windows: a C runtime descriptor over a file handle, so that
// the descriptor of the POSIX side keeps its meaning.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <mutex>
#include <thread>

#include "platform/host_file.h"
#include "platform/signals.h"
#include "platform/win32_host.h"

namespace qv::platform {
namespace {

using win32::handleOf;

// A read at an offset moves a Windows file's position; read and readAt take
// turns, and readAt puts the position back, so a file read in order by one
// stage and by offsets by the scan's threads reads right either way.
std::mutex& positionLock() {
  static std::mutex lock;
  return lock;
}

// The lock a run takes stands far beyond any byte a file will hold: Windows
// locks bar reading and writing the bytes they cover, and a reader of the
// report or the log must never meet one.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0xFFFFFFF0;

}  // namespace

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

HostFile::~HostFile() { close(); }

long HostFile::read(char* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  std::lock_guard<std::mutex> held(positionLock());
  DWORD got = 0;
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!::ReadFile(handleOf(fd_), buffer, want, &got, nullptr)) {
    // A pipe whose writer has gone ends like a file.
    return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return static_cast<long>(got);
}

long HostFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) const {
  if (fd_ < 0 || offset > static_cast<std::uint64_t>(INT64_MAX)) return -1;
  std::lock_guard<std::mutex> held(positionLock());
  HANDLE handle = handleOf(fd_);
  LARGE_INTEGER zero{}, before{};
  if (!::SetFilePointerEx(handle, zero, &before, FILE_CURRENT)) return -1;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  const bool ok = ::ReadFile(handle, buffer, want, &got, &at) || ::GetLastError() == ERROR_HANDLE_EOF;
  ::SetFilePointerEx(handle, before, nullptr, FILE_BEGIN);
  return ok ? static_cast<long>(got) : -1;
}

bool HostFile::isPlainFile() const {
  if (fd_ < 0) return false;
  HANDLE handle = handleOf(fd_);
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool HostFile::write(std::string_view text) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const std::size_t left = text.size() - done;
    const unsigned chunk = left > 0x40000000 ? 0x40000000u : static_cast<unsigned>(left);
    const int put = ::_write(fd_, text.data() + done, chunk);
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool HostFile::append(std::string_view text) {
  if (fd_ < 0) return false;
  SignalsHeld held;
  const bool plain = isPlainFile();
  const std::int64_t before = size();
  if (plain && before < 0) return false;
  if (write(text) && sync()) return true;
  if (plain) truncate(before);
  return false;
}

bool HostFile::sync() {
  if (fd_ < 0) return false;
  HANDLE handle = handleOf(fd_);
  if (::FlushFileBuffers(handle)) return true;
  return ::GetFileType(handle) != FILE_TYPE_DISK;  // a console or the NUL device: nothing to flush
}

FileId HostFile::id() const { return fd_ < 0 ? FileId{} : win32::identityOf(handleOf(fd_)); }

std::int64_t HostFile::size() const {
  LARGE_INTEGER size{};
  if (fd_ < 0 || !::GetFileSizeEx(handleOf(fd_), &size)) return -1;
  return static_cast<std::int64_t>(size.QuadPart);
}

bool HostFile::seek(std::int64_t offset) {
  if (fd_ < 0) return false;
  std::lock_guard<std::mutex> held(positionLock());
  return ::_lseeki64(fd_, offset, SEEK_SET) >= 0;
}

bool HostFile::truncate(std::int64_t length) {
  if (fd_ < 0) return false;
  std::lock_guard<std::mutex> held(positionLock());
  return ::_chsize_s(fd_, length) == 0;
}

bool HostFile::lockExclusive(std::chrono::milliseconds wait) {
  if (fd_ < 0) return false;
  HANDLE handle = handleOf(fd_);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    OVERLAPPED at{};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return true;
    // A host without locks (a network share that refuses them) appends all the same.
    if (::GetLastError() != ERROR_LOCK_VIOLATION) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool HostFile::close() {
  if (fd_ < 0) return true;
  int fd = fd_;
  fd_ = -1;
  return ::_close(fd) == 0;
}

}  // namespace qv::platform
