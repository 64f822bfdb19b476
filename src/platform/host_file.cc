/*
 * Wraps one POSIX descriptor, where -1 means closed and makes the I/O calls fail at once. Reads
 * and writes go on after an interrupting signal; append() builds on write() and sync() and undoes
 * a partial write, and lockExclusive() turns a blocking flock into one with a time limit. A lock
 * taken there stays with the open file until it is closed.
 */
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include "platform/signals.h"

namespace qv::platform {

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    // The file held so far is closed first, or its descriptor and any lock on it would leak.
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

HostFile::~HostFile() { close(); }

long HostFile::read(char* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  while (true) {
    ssize_t got = ::read(fd_, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

long HostFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) const {
  // A larger offset would turn negative when cast to off_t.
  if (fd_ < 0 || offset > static_cast<std::uint64_t>(INT64_MAX)) return -1;
  while (true) {
    ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

bool HostFile::isPlainFile() const {
  struct stat st {};
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

bool HostFile::write(std::string_view text) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = ::write(fd_, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // A write that takes no bytes counts as failure, so the loop cannot spin.
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool HostFile::append(std::string_view text) {
  if (fd_ < 0) return false;
  SignalsHeld held;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return false;
  const bool plain = S_ISREG(st.st_mode);
  if (write(text) && sync()) return true;
  // st_size was read before the write: if 30 of 50 bytes reached a 100-byte file, it is cut back
  // to 100. A device or pipe has no length to restore.
  if (plain) {
    while (::ftruncate(fd_, st.st_size) != 0 && errno == EINTR) {
    }
  }
  return false;
}

bool HostFile::sync() {
  if (fd_ < 0) return false;
  if (::fsync(fd_) == 0) return true;
  return errno == EINVAL || errno == EROFS || errno == ENOTSUP;  // nothing there to sync
}

FileId fileIdOf(const struct ::stat& status) {
  return FileId::ofHost(static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino));
}

FileId HostFile::id() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return {};
  return fileIdOf(st);
}

std::int64_t HostFile::size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool HostFile::seek(std::int64_t offset) { return fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0; }

bool HostFile::truncate(std::int64_t length) { return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(length)) == 0; }

bool HostFile::lockExclusive(std::chrono::milliseconds wait) {
  if (fd_ < 0) return false;
  // The wait is a plain blocked lock (the host shows who waits for whom),
  // cut short by an alarm: its signal interrupts the lock, not the run.
  struct sigaction quiet {};
  // An empty handler, not SIG_IGN: an ignored signal would not interrupt flock. With no SA_RESTART
  // among the flags, flock returns EINTR instead of resuming.
  quiet.sa_handler = [](int) {};
  sigemptyset(&quiet.sa_mask);
  struct sigaction before {};
  ::sigaction(SIGALRM, &quiet, &before);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool held = false;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    // A zero time must not reach setitimer, which would disarm the alarm and leave flock blocked
    // without limit.
    if (left.count() <= 0) break;
    itimerval alarm{};
    alarm.it_value.tv_sec = static_cast<time_t>(left.count() / 1000000);
    // Microseconds must stay below a million, so 2500000 is split into 2 s and 500000.
    alarm.it_value.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
    ::setitimer(ITIMER_REAL, &alarm, nullptr);
    const int locked = ::flock(fd_, LOCK_EX);
    // Saved here because the setitimer call below may overwrite errno.
    const int error = errno;
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    // EINTR may come from some other signal before the time is up, so the loop tries again with
    // what is left until the fixed deadline.
    if (locked == 0 || error != EINTR) {
      held = true;  // a host without locks appends all the same
      break;
    }
  }
  ::sigaction(SIGALRM, &before, nullptr);
  return held;
}

bool HostFile::close() {
  if (fd_ < 0) return true;
  int fd = fd_;
  // Cleared before the close, so a second close() or the destructor cannot close a number the host
  // has since given to another file.
  fd_ = -1;
  return ::close(fd) == 0;
}

}  // namespace qv::platform
