#include "settings/extension_options.h"

#include <array>
#include <string_view>

#include "core/exit_code.h"
#include "text/text_ops.h"

namespace qv {
namespace {

constexpr std::string_view kPrefix = "--";

// An option that takes a host path.
struct PathOption {
  std::string_view name;
  std::string ExtensionSettings::*field;
  std::string_view help;
};

constexpr std::array<PathOption, 3> kPathOptions = {{
    {"json", &ExtensionSettings::jsonPath, "--json=FILE  Also write the run's traffic as JSON to FILE."},
    {"csv", &ExtensionSettings::csvPath, "--csv=FILE   Also write a CSV row per day and base with traffic to FILE."},
    {"html", &ExtensionSettings::htmlPath, "--html=FILE  Also write a web page of the run's traffic to FILE."},
}};

// The board's own words that look like options: they keep their meaning.
bool isKeptWord(std::string_view parameter) {
  const std::string upper = upperCase(parameter);
  return upper == "--HELP" || upper == "--VERSION";
}

[[noreturn]] void refuse(Console& console, std::string_view message, std::string_view parameter) {
  console.line(std::string(message).append(parameter));
  console.line();
  endRun(ExitCode::Aborted);
}

}  // namespace

std::vector<std::string> boardParameters(std::span<const std::string> params) {
  std::vector<std::string> board;
  for (const std::string& parameter : params) {
    if (!parameter.starts_with(kPrefix) || isKeptWord(parameter)) board.push_back(parameter);
  }
  return board;
}

std::vector<std::string> takeExtensionOptions(Console& console, std::span<const std::string> params,
                                              ExtensionSettings& settings) {
  std::vector<std::string> rest;
  for (const std::string& parameter : params) {
    if (!parameter.starts_with(kPrefix) || isKeptWord(parameter)) {
      rest.push_back(parameter);
      continue;
    }
    const std::string_view text = std::string_view(parameter).substr(kPrefix.size());
    const std::size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const PathOption* option = nullptr;
    for (const PathOption& candidate : kPathOptions) {
      if (candidate.name == name) option = &candidate;
    }
    if (option == nullptr) refuse(console, "Unknown option: ", parameter);
    const std::string_view value = equals == std::string_view::npos ? std::string_view{} : text.substr(equals + 1);
    if (value.empty()) refuse(console, "Bad value for --" + std::string(name) + ": ", parameter);
    settings.*option->field = std::string(value);
  }
  return rest;
}

void printExtensionHelp(Console& console) {
  console.line();
  console.line("Options for the host (FILE is a path on this machine, written whole):");
  for (const PathOption& option : kPathOptions) console.line(option.help);
}

}  // namespace qv
