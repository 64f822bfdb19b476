/*
 * Runs a program in a child process and hands back its exit status or signal with all it printed.
 * The parent forks, and the child sets up its descriptors, directory and limits before it calls
 * execve. Meanwhile the parent reads both pipes to their end and only then collects the status.
 * Setup that fails in the child shows up as an exit code from 124 to 127.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace qv::test {

std::string programPath() {
  const char* bin = ::getenv("QUORVEX_BIN");
  std::string path = bin != nullptr ? bin : "build/quorvex";
  // The run changes directory first, so the program is named absolutely.
  char* real = ::realpath(path.c_str(), nullptr);
  if (real != nullptr) {
    path = real;
    ::free(real);
  }
  return path;
}

namespace {

// Polls both pipes together, since a child blocked on a full error pipe would never finish its
// output, or the other way round.
void drain(int outFd, int errFd, std::string& out, std::string& err,
           const std::function<void(const std::string&)>& onOutput) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hangup may come without POLLIN, so any event leads to a read, which returns 0 at the end
      // of the pipe.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        (i == 0 ? out : err).append(buf, static_cast<std::size_t>(got));
        if (i == 0 && onOutput) onOutput(out);
      } else {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the slot can stay and index 0 still means standard
        // output.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

bool suiteRunsAsRoot() { return ::geteuid() == 0; }

ProgramRun runProgram(const std::vector<std::string>& args, const ProgramOptions& options) {
  std::vector<std::string> argv{programPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runCommand(argv, options);
}

ProgramRun runCommand(std::vector<std::string> argv, const ProgramOptions& options) {
  if (options.unprivileged && suiteRunsAsRoot()) {
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
  }
  std::vector<std::string> env = {"PATH=", "LC_ALL=C"};
  env.insert(env.end(), options.env.begin(), options.env.end());

  // Written by the child when the exec fails, so that a failing test says
  // why the run printed nothing.
  std::string cannotRun = "runProgram: cannot run " + argv[0];
  if (argv[0] == "/usr/bin/setpriv") cannotRun += " (Debian package util-linux)";
  cannotRun += ": ";

  int outPipe[2], errPipe[2];
  // Close-on-exec drops the child's spare pipe ends, while the dup2 copies on 1 and 2 stay open.
  // With Output::Closed the parent thus sees the end of output at once.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, 0);
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    // Must follow the chdir: the child stays in the directory after its name is gone. rmdir takes
    // only an empty one.
    if (options.removeCwd && ::rmdir(options.cwd.c_str()) != 0) ::_exit(126);
    auto limit = [](int resource, long bytes) {
      if (bytes == 0) return;
      rlimit value{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
      if (::setrlimit(resource, &value) != 0) ::_exit(125);
    };
    limit(RLIMIT_FSIZE, options.fileSizeLimit);
    limit(RLIMIT_STACK, options.stackLimit);
    limit(RLIMIT_DATA, options.dataLimit);
    if (options.output == ProgramOptions::Output::Closed) ::close(1);
    // With the read end closed, a write to descriptor 1 raises SIGPIPE or fails with EPIPE.
    if (options.output == ProgramOptions::Output::Broken) {
      int gone[2];
      if (::pipe(gone) != 0) ::_exit(124);
      ::dup2(gone[1], 1);
      ::close(gone[0]);
      ::close(gone[1]);
    }
    std::vector<char*> cargv, cenv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    ::execve(cargv[0], cargv.data(), cenv.data());
    const char* reason = ::strerrordesc_np(errno);  // unlike strerror, safe after fork
    (void)!::write(2, cannotRun.data(), cannotRun.size());
    (void)!::write(2, reason, ::strlen(reason));
    (void)!::write(2, "\n", 1);
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ProgramRun run;
  run.processId = pid;
  // Needs the parent's write ends closed, or the reads would never see an end.
  drain(outPipe[0], errPipe[0], run.output, run.errors, options.onOutput);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace qv::test
