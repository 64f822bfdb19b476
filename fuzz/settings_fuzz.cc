// The settings stage on a command line and a configuration file of any
// content, held to the switch and path rules (the purge switch, the log's
// DOS name), and the skip file reader on the same text. The input's first line
// is the command line (split at blanks), the rest is the file. A run either
// ends with one of the settings stage's own codes or leaves settings that the
// later stages can rely on; the skip list holds only real entries.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bbs/skip_file.h"
#include "core/console.h"
#include "core/exit_code.h"
#include "fuzz/fuzz_check.h"
#include "platform/posix_file_system.h"
#include "settings/settings_stage.h"

namespace {

// One directory for the whole fuzzing process, drive C: and the current
// directory; each input rewrites C:\FUZZ.CFG in it. In memory when the host
// offers it: rewriting a file on disk thousands of times a second is the
// slowest part of an iteration otherwise.
const std::string& driveC() {
  // Never destroyed: the exit handler that removes the directory still needs it.
  static const std::string& dir = *new std::string([] {
    std::string name = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/quorvex-fuzz-XXXXXX" : "/tmp/quorvex-fuzz-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    return name;
  }());
  return dir;
}

void removeDriveC() {
  ::unlink((driveC() + "/FUZZ.CFG").c_str());
  ::rmdir(driveC().c_str());
}

void writeFile(const std::string& path, std::string_view text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
  std::fclose(f);
}

std::vector<std::string> splitParameters(std::string_view line) {
  std::vector<std::string> params;
  std::string current;
  for (char c : line) {
    if (c == ' ' || c == '\0') {
      if (!current.empty()) params.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) params.push_back(current);
  return params;
}

bool hasLowerCase(std::string_view text) {
  for (char c : text) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

void checkLineEnds(const std::string& console) {
  for (std::size_t i = 0; i < console.size(); ++i) {
    if (console[i] == '\n') FUZZ_CHECK(i > 0 && console[i - 1] == '\r');
  }
}

void checkDate(const qv::MailDate& d) {
  FUZZ_CHECK(!d.given() ? (d.month == 0 && d.day == 0 && d.year == 0) : (d.month <= 12 && d.day <= 31));
}

void checkSettings(const qv::RunSettings& s) {
  FUZZ_CHECK(!s.logName.empty() && !s.reportPath.empty());
  FUZZ_CHECK(!(s.skipMainReport && s.skipNoInboundReport && s.skipNoOutboundReport));
  FUZZ_CHECK(s.doNetMail || s.doEchoMail || s.doGroupMail);
  checkDate(s.fromDate);
  checkDate(s.toDate);
  // Paths from switches and keys are held upper-cased for a case-blind file system.
  for (std::string_view path :
       {s.statusPath.view(), s.logDir.view(), s.logName.view(), s.skipPath.view(), s.reportPath.view()}) {
    FUZZ_CHECK(!hasLowerCase(path));
  }
  std::string_view dir = s.logDir;
  FUZZ_CHECK(dir.empty() || dir.back() == '\\' || dir.back() == ':' || dir.size() == 255);
  FUZZ_CHECK(s.logName.view().find_first_of("\\:") == std::string_view::npos);
}

// Where the "@" that names the configuration file stands, restated plainly:
// the first one within the first 255 characters of the parameters joined,
// each after a blank; the parameter that holds it and its place there, or
// npos for both when there is none.
std::pair<std::size_t, std::size_t> configMark(const std::vector<std::string>& params) {
  std::string joined;
  for (const std::string& param : params) joined += " " + param;
  const std::size_t at = joined.substr(0, 255).find('@');
  if (at == std::string::npos) return {std::string::npos, std::string::npos};
  std::size_t start = 0;
  for (std::size_t i = 0; i < params.size(); ++i) {
    start += 1;
    if (at < start + params[i].size()) return {i, at - start};
    start += params[i].size();
  }
  return {std::string::npos, std::string::npos};
}

// The purge rule, restated plainly: a parameter (as far as it is read, and
// in front of the configuration file's "@") sets /P when it holds "/P" in
// front of every path switch it holds.
bool purgeByRule(const std::vector<std::string>& params) {
  const auto [markParam, markAt] = configMark(params);
  for (std::size_t i = 0; i < params.size(); ++i) {
    std::string upper = params[i].substr(0, 255);
    if (i == markParam) upper = upper.substr(0, markAt);
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const std::size_t purge = upper.find("/P");
    if (purge == std::string::npos) continue;
    bool inPath = false;
    for (const char* pathSwitch : {"/S:", "/L:", "/X:", "/R:"}) {
      const std::size_t at = upper.find(pathSwitch);
      inPath = inPath || (at != std::string::npos && at < purge);
    }
    if (!inPath) return true;
  }
  return false;
}

// The switch and path rules a run's settings keep, whatever was typed: the
// log in force is exactly what was typed (the DOS cut changed nothing), and
// /P is set as the rule says when the file cannot set it.
void checkSwitchRules(const qv::RunSettings& s, const std::vector<std::string>& params, std::string_view fileText) {
  std::string typed = s.logTyped.str();
  for (char& c : typed) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  const std::size_t nameAt = typed.find_last_of("\\:") == std::string::npos ? 0 : typed.find_last_of("\\:") + 1;
  if (nameAt < typed.size() && typed.find_first_not_of(' ', nameAt) != std::string::npos) {
    FUZZ_CHECK(s.logDir.str() + s.logName.str() == typed);
  }
  std::string fileUpper(fileText);
  for (char& c : fileUpper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (fileUpper.find("PURGELOG") == std::string::npos) FUZZ_CHECK(s.purgeLog == purgeByRule(params));
}

// Drive C: (the fuzzing directory) and a captured console.
struct FuzzRun {
  FuzzRun() : fs(drivesWithC(), driveC(), "") {}
  static qv::platform::DriveMap drivesWithC() {
    qv::platform::DriveMap drives;
    drives.roots['C' - 'A'] = driveC();
    return drives;
  }
  std::ostringstream out;
  qv::Console console{out};
  qv::platform::PosixFileSystem fs;
};

void runSettings(const std::vector<std::string>& params, std::string_view fileText) {
  FuzzRun run;
  try {
    const qv::Outcome<qv::RunSettings> read = qv::readRunSettings(run.console, run.fs, qv::readCommandLine(params));
    if (read.ended()) {
      // The stage's own ends, each a value.
      FUZZ_CHECK(read.code() == qv::ExitCode::HelpShown || read.code() == qv::ExitCode::ConfigNotFound ||
                 read.code() == qv::ExitCode::Aborted);
    } else {
      checkSettings(*read);
      checkSwitchRules(*read, params, fileText);
    }
  } catch (const qv::RunExit&) {
    FUZZ_CHECK(false);  // only an I/O failure still throws, and a readable file never fails to read
  }
  checkLineEnds(run.out.str());
}

void runSkipFile() {
  FuzzRun run;
  qv::SkipList list;
  try {
    list = qv::loadSkipList(run.console, run.fs, "FUZZ.CFG");
  } catch (const qv::RunExit&) {
    FUZZ_CHECK(false);  // the file is there and readable
  }
  for (const qv::ShortText<8>& entry : list.entries) {
    std::string_view text = entry;
    FUZZ_CHECK(!text.empty() && text.front() != ' ');
    // Comments are gone, and no entry reaches across a line end or the end of the text.
    FUZZ_CHECK(text.find_first_of(std::string_view(";\r\n\x1a", 4)) == std::string_view::npos);
  }
  FUZZ_CHECK(run.out.str() == "Reading skip file FUZZ.CFG . . .\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t newline = input.find('\n');
  std::string_view commandLine = input.substr(0, newline);
  std::string_view fileText = newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);
  static const bool cleanUpAtExit = std::atexit(removeDriveC) == 0;
  (void)cleanUpAtExit;
  writeFile(driveC() + "/FUZZ.CFG", fileText);

  std::vector<std::string> params = splitParameters(commandLine);
  if (commandLine.find('@') == std::string_view::npos) params.insert(params.begin(), "@fuzz.cfg");
  runSettings(params, fileText);
  runSkipFile();
  return 0;
}
