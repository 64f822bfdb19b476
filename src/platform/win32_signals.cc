// The process's console on Windows: bytes go out as they are, in the
// board's code page, and Ctrl-C, Ctrl-Break and a closed console window end
// the run as an interrupt does on POSIX, never inside a held append.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "platform/signals.h"

namespace qv::platform {
namespace {

std::mutex heldLock;
std::condition_variable released;
int heldCount = 0;

// Runs on a thread of its own when the console sends an event: it waits
// while an append is held, then lets Windows end the process as it would
// have at once.
BOOL WINAPI onConsoleEvent(DWORD /*event*/) {
  std::unique_lock<std::mutex> lock(heldLock);
  released.wait(lock, [] { return heldCount == 0; });
  return FALSE;
}

UINT consoleCodePageBefore = 0;

void restoreConsoleCodePage() {
  if (consoleCodePageBefore != 0) ::SetConsoleOutputCP(consoleCodePageBefore);
}

}  // namespace

void prepareProcess() {
  for (int fd = 0; fd <= 2; ++fd) {
    // A closed standard stream gets the NUL device, so no file the run opens
    // takes its number and receives console lines.
    if (::_get_osfhandle(fd) == -1 || ::_get_osfhandle(fd) == -2) {
      const int opened = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
      if (opened >= 0 && opened != fd) {
        ::_dup2(opened, fd);
        ::_close(opened);
      }
    }
    // The run writes its own CR LF; the C runtime must add no CR of its own.
    ::_setmode(fd, _O_BINARY);
  }
  // The board's texts are code page 437, as the console shows them.
  DWORD mode = 0;
  if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
    consoleCodePageBefore = ::GetConsoleOutputCP();
    if (consoleCodePageBefore != 437 && ::SetConsoleOutputCP(437)) {
      std::atexit(restoreConsoleCodePage);
    } else {
      consoleCodePageBefore = 0;
    }
  }
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

SignalsHeld::SignalsHeld() {
  std::lock_guard<std::mutex> lock(heldLock);
  ++heldCount;
}

SignalsHeld::~SignalsHeld() {
  {
    std::lock_guard<std::mutex> lock(heldLock);
    --heldCount;
  }
  released.notify_all();
}

}  // namespace qv::platform
