/*
 * Fills closed standard descriptors and ignores two signals process-wide, and separately lets a
 * scope block signals for its own thread.
 */
#include "platform/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <new>

namespace qv::platform {

void prepareProcess() {
  // Upward order matters: with 0 and 1 both closed, open hands out 0 first.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is fd itself; a failure leaves it closed.
    int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

// The mask is the calling thread's, so that same thread must destroy the object.
SignalsHeld::SignalsHeld() {
  static_assert(sizeof(sigset_t) <= sizeof before_ && alignof(sigset_t) <= alignof(SignalsHeld),
                "the mask before fits the bytes kept for it");
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, new (before_) sigset_t);
}

SignalsHeld::~SignalsHeld() {
  ::pthread_sigmask(SIG_SETMASK, std::launder(reinterpret_cast<sigset_t*>(before_)), nullptr);
}

}  // namespace qv::platform
