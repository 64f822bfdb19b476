// runstat: runs a command once with its output thrown away and prints
// "<wall nanoseconds> <peak resident KiB> <CPU nanoseconds> <exit code>" on
// standard output. The peak and the CPU time (user and system, all threads)
// are the kernel's own account of the finished child.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

long long nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: runstat COMMAND [ARG ...]\n");
    return 2;
  }
  long long start = nowNs();
  pid_t child = fork();
  if (child < 0) {
    std::perror("runstat: fork");
    return 1;
  }
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
    execvp(argv[1], argv + 1);
    std::perror("runstat: exec");
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) {
    std::perror("runstat: wait");
    return 1;
  }
  long long wall = nowNs() - start;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const long long cpu = (static_cast<long long>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000000LL +
                        (static_cast<long long>(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000LL;
  std::printf("%lld %ld %lld %d\n", wall, usage.ru_maxrss, cpu, code);
  return 0;
}
