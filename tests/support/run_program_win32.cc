// The Windows way to start the program under test: CreateProcessW with a
// command line quoted as the C runtime splits it again, standard output and
// standard error through pipes, standard input from NUL.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace qv::test {

std::string programPath() {
  const char* bin = std::getenv("QUORVEX_BIN");
  // The run changes directory first, so the program is named absolutely
  // (under wine a host path such as /work/quorvex.exe becomes Z:\work\...).
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(bin != nullptr ? bin : "build\\quorvex.exe", ec);
  return ec ? std::string(bin != nullptr ? bin : "") : path.string();
}

namespace {

// A program that has not ended in this time is ended, so that a hung run
// fails its test with a reason instead of holding the whole suite.
constexpr DWORD kTimeoutMs = 5 * 60 * 1000;
constexpr UINT kTimedOutCode = 0xDEAD;

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// One argument as the C runtime's command-line parser reads it back:
// quoted when it is empty or holds a blank or a quote; backslashes doubled
// only where a quote follows them.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// The child's environment: the few names Windows itself needs, an empty
// PATH as on the POSIX side, then the test's own entries. Sorted by name,
// as Windows expects of an environment block.
std::wstring environmentBlock(const std::vector<std::string>& extra) {
  std::vector<std::wstring> entries = {L"PATH="};
  for (const char* name : {"SystemRoot", "windir", "SystemDrive", "ProgramData", "TEMP", "TMP", "USERPROFILE"}) {
    if (const char* value = std::getenv(name)) entries.push_back(wide(name) + L"=" + wide(value));
  }
  for (const std::string& entry : extra) {
    const std::wstring add = wide(entry);
    const std::wstring name = add.substr(0, add.find(L'=') + 1);
    std::erase_if(entries,
                  [&](const std::wstring& e) { return ::_wcsnicmp(e.c_str(), name.c_str(), name.size()) == 0; });
    entries.push_back(add);
  }
  std::sort(entries.begin(), entries.end(),
            [](const std::wstring& a, const std::wstring& b) { return ::_wcsicmp(a.c_str(), b.c_str()) < 0; });
  std::wstring block;
  for (const std::wstring& e : entries) block += e + L'\0';
  block += L'\0';
  return block;
}

class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  HANDLE* out() { return &h_; }
  void reset() {
    if (h_ != nullptr) ::CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_;
};

// A pipe whose write end the child inherits.
void makePipe(Handle& read, Handle& write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!::CreatePipe(read.out(), write.out(), &inherit, 0)) throw std::runtime_error("CreatePipe");
  ::SetHandleInformation(read.get(), HANDLE_FLAG_INHERIT, 0);
}

void drain(HANDLE pipe, std::string& into, const std::function<void(const std::string&)>& onMore) {
  char buf[65536];
  DWORD got = 0;
  while (::ReadFile(pipe, buf, sizeof buf, &got, nullptr) && got > 0) {
    into.append(buf, got);
    if (onMore) onMore(into);
  }
}

}  // namespace

// Windows has no root to drop: an unprivileged run is the user's own.
bool suiteRunsAsRoot() { return false; }

ProgramRun runProgram(const std::vector<std::string>& args, const ProgramOptions& options) {
  std::vector<std::string> argv{programPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runCommand(argv, options);
}

ProgramRun runCommand(std::vector<std::string> argv, const ProgramOptions& options) {
  // Resource limits and a directory removed under the running program are
  // the POSIX side's; a test that needs them is skipped on Windows.
  if (options.removeCwd || options.fileSizeLimit != 0 || options.stackLimit != 0 || options.dataLimit != 0) {
    throw std::logic_error("runCommand: removeCwd and resource limits need a POSIX host");
  }
  std::wstring commandLine;
  for (const std::string& arg : argv) appendQuoted(commandLine, wide(arg));
  std::wstring environment = environmentBlock(options.env);

  Handle outRead, outWrite, errRead, errWrite;
  makePipe(outRead, outWrite);
  makePipe(errRead, errWrite);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle input(
      ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
  // Closed: no standard output at all. Broken: a pipe whose reader has gone.
  Handle brokenRead, brokenWrite;
  HANDLE output = outWrite.get();
  if (options.output == ProgramOptions::Output::Closed) output = nullptr;
  if (options.output == ProgramOptions::Output::Broken) {
    makePipe(brokenRead, brokenWrite);
    brokenRead.reset();
    output = brokenWrite.get();
  }

  // Only these handles are inherited, so that a run started at the same
  // time from another thread does not keep this run's pipes open.
  HANDLE inherited[3] = {input.get(), output != nullptr ? output : errWrite.get(), errWrite.get()};
  const DWORD inheritedCount = inherited[1] == inherited[2] ? 2 : 3;
  SIZE_T attributesSize = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &attributesSize);
  std::vector<char> attributes(attributesSize);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  if (!::InitializeProcThreadAttributeList(list, 1, 0, &attributesSize) ||
      !::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                   inheritedCount * sizeof(HANDLE), nullptr, nullptr)) {
    throw std::runtime_error("process attributes");
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = output;
  startup.StartupInfo.hStdError = errWrite.get();
  startup.lpAttributeList = list;

  const std::wstring cwd = wide(options.cwd);
  PROCESS_INFORMATION process{};
  const BOOL started =
      ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW, environment.data(),
                       cwd.empty() ? nullptr : cwd.c_str(), &startup.StartupInfo, &process);
  const DWORD startError = ::GetLastError();
  ::DeleteProcThreadAttributeList(list);
  // The child holds its own copies now: the pipes end when it does.
  outWrite.reset();
  errWrite.reset();
  brokenWrite.reset();
  ProgramRun run;
  if (!started) {
    // Said on standard error, so that a failing test says why the run
    // printed nothing.
    run.exitCode = 127;
    run.errors = "runProgram: cannot run " + argv[0] + ": Windows error " + std::to_string(startError) + "\n";
    return run;
  }
  run.processId = static_cast<long>(process.dwProcessId);
  Handle processHandle(process.hProcess);
  ::CloseHandle(process.hThread);

  std::atomic<bool> timedOut = false;
  std::thread watch([&] {
    if (::WaitForSingleObject(processHandle.get(), kTimeoutMs) == WAIT_TIMEOUT) {
      timedOut = true;
      ::TerminateProcess(processHandle.get(), kTimedOutCode);
    }
  });
  std::thread errors([&] { drain(errRead.get(), run.errors, nullptr); });
  drain(outRead.get(), run.output, options.onOutput);
  errors.join();
  ::WaitForSingleObject(processHandle.get(), INFINITE);
  watch.join();
  DWORD code = 0;
  ::GetExitCodeProcess(processHandle.get(), &code);
  run.exitCode = static_cast<int>(code);
  if (timedOut) {
    run.exitCode = -1;
    run.errors += "runProgram: " + argv[0] + " was ended after " + std::to_string(kTimeoutMs / 1000) + " s\n";
  }
  return run;
}

}  // namespace qv::test
