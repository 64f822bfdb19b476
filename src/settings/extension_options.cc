/*
 * Takes the "--" options and their POST* configuration keys, driven by one table that pairs a
 * name, key and help line with a function that checks and stores the value. takeExtensionOptions
 * runs first on the command line and marks in givenOptions which options it took;
 * applyExtensionKey then skips keys for marked options, so the command line wins over the file.
 * checkExtensionSettings and checkViewRange look at combinations and belong after the values are
 * in. boardParameters hands on the parameters the table does not know. A refusal comes back as an
 * Outcome for the caller to pass on.
 */
#include "settings/extension_options.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "core/exit_code.h"
#include "core/messages.h"
#include "fidonet/packed_message.h"
#include "fidonet/packet_header.h"
#include "fidonet/report_post.h"
#include "platform/host_path.h"
#include "text/text_ops.h"

namespace qv {
namespace {

constexpr std::string_view kPrefix = "--";

// Printable text: no control characters, which would break the packet's
// lines and fields.
bool isPrintable(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes above 0x7F are negative and would count as below 0x20; the cast
    // keeps accented and UTF-8 text acceptable.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// The limit counts bytes, not letters, so a UTF-8 letter of two bytes uses up two. Empty text is
// refused, which makes "--post-to=" a bad value rather than a way to clear the name.
bool isText(std::string_view value, std::size_t max) {
  return !value.empty() && value.size() <= max && isPrintable(value);
}

// Printable text without blanks.
bool isWord(std::string_view value, std::size_t max) {
  return isText(value, max) && value.find(' ') == std::string_view::npos;
}

// Checks before it stores: on false the field keeps what it held, such as its default. takePath,
// takeWord, takeNumber and takeWordOf keep the same rule.
bool takeText(std::string_view value, std::string& field, std::size_t max) {
  if (!isText(value, max)) return false;
  field = value;
  return true;
}

// A host path (platform/host_path.h): on POSIX any text but one that looks
// like a DOS path, which the host would take as a file's name.
bool takePath(std::string_view value, std::string& field) {
  if (!platform::isHostPath(value)) return false;
  field = value;
  return true;
}

bool takeWord(std::string_view value, std::string& field, std::size_t max) {
  if (!isWord(value, max)) return false;
  field = value;
  return true;
}

bool takeAddress(std::string_view value, std::optional<fidonet::FtnAddress>& field) {
  // Unlike the text takers, this assigns before it knows the result, so a bad address also clears
  // one taken earlier. The callers here end with a bad value in that case. takeDay works the same
  // way.
  field = fidonet::parseFtnAddress(value);
  return field.has_value();
}

// A whole number from low to high, written in digits only.
bool takeNumber(std::string_view value, int& field, int low, int high) {
  // Six digits reach 999999 at most, so the sum below cannot overflow an int. Leading zeros count
  // towards the six: "000007" is 7, but "0000007" is refused.
  if (value.empty() || value.size() > 6) return false;
  int number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (number < low || number > high) return false;
  field = number;
  return true;
}

bool takeDay(std::string_view value, std::optional<TypedDay>& field) {
  field = parseTypedDay(value);
  return field.has_value();
}

// One of words, each naming the value at its place in values.
template <typename T, std::size_t N>
bool takeWordOf(std::string_view value, const std::array<std::pair<std::string_view, T>, N>& words, T& field) {
  // The match is exact and case-sensitive: "days" is a view, "Days" is not.
  for (const auto& [word, meaning] : words) {
    if (value == word) {
      field = meaning;
      return true;
    }
  }
  return false;
}

// Read three ways: --show looks up its value here, wordsForm lists the words in the bad-value
// message, and viewWord turns a view back into its word. A new view needs an entry here and its
// own column in kViewOptions.
constexpr std::array<std::pair<std::string_view, HistoryView>, 5> kViews = {{{"days", HistoryView::Days},
                                                                             {"weeks", HistoryView::Weeks},
                                                                             {"months", HistoryView::Months},
                                                                             {"totals", HistoryView::Totals},
                                                                             {"silent", HistoryView::Silent}}};
constexpr std::array<std::pair<std::string_view, HistorySort>, 4> kSorts = {{{"name", HistorySort::Name},
                                                                             {"in", HistorySort::Inbound},
                                                                             {"out", HistorySort::Outbound},
                                                                             {"total", HistorySort::Total}}};
constexpr std::array<std::pair<std::string_view, HistoryFormat>, 3> kFormats = {
    {{"text", HistoryFormat::Text}, {"csv", HistoryFormat::Csv}, {"json", HistoryFormat::Json}}};
// The longest a view looks back, in days: ten years.
constexpr int kMostDays = 3660;
// Bounds --top, and the number of days --silent takes as well.
constexpr int kMostRows = 100000;

// What each kind of value accepts, as a "Bad value" message shows it.
constexpr std::string_view kAddressForm = "an address Z:N/F or Z:N/F.P";
// Only the wording shown to the user; parseTypedDay decides what is accepted, so the two have to
// be kept in step by hand.
constexpr std::string_view kDayForm = "a day YYYY-MM-DD, or 1 to 9999 days, weeks or months back: 7d, 4w, 3m";

std::string textForm(std::size_t max) { return "1 to " + std::to_string(max) + " characters, no control character"; }

std::string wordForm(std::size_t max) {
  return "1 to " + std::to_string(max) + " characters, no blank or control character";
}

std::string numberForm(int low, int high) {
  return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

// "a, b or c".
template <typename T, std::size_t N>
std::string wordsForm(const std::array<std::pair<std::string_view, T>, N>& words) {
  std::string text;
  for (std::size_t i = 0; i < N; ++i) {
    // The last word gets " or " and those between get a comma, so kFormats gives "text, csv or
    // json".
    if (i > 0) text += i + 1 == N ? " or " : ", ";
    text += words[i].first;
  }
  return text;
}

// The tag shares one line with the "AREA:" in front of it, so those five characters come off the
// longest line allowed.
constexpr std::size_t kMaxAreaTag = fidonet::kMaxLineColumns - std::string_view("AREA:").size();

// One extension option: its name after "--", its configuration file key
// (empty for none), its help line, what takes its value (false for a value
// it cannot take) and what values that is.
struct Option {
  std::string_view name;
  std::string_view key;
  std::string_view help;
  // A plain function pointer, so the lambdas in the table must capture nothing; whatever they need
  // comes in through settings.
  bool (*take)(std::string_view value, ExtensionSettings& settings);
  // A function rather than a text, so the wording is put together only when a value is refused.
  std::string (*accepts)();
};

// An entry's place is its bit in givenOptions, so the table can hold at most 32 options while the
// mask has 32 bits. The order is also that of the help. Names must be unique, since findOption
// returns the first match.
constexpr std::array<Option, 21> kOptions = {{
    {"json", "", "--json=FILE            Also write the run's traffic as JSON to FILE.",
     [](std::string_view v, ExtensionSettings& s) { return takePath(v, s.jsonPath); },
     [] { return std::string(platform::hostPathForm()); }},
    {"csv", "", "--csv=FILE             Also write a CSV row per day and base with traffic to FILE.",
     [](std::string_view v, ExtensionSettings& s) { return takePath(v, s.csvPath); },
     [] { return std::string(platform::hostPathForm()); }},
    {"html", "", "--html=FILE            Also write a web page of the run's traffic to FILE.",
     [](std::string_view v, ExtensionSettings& s) { return takePath(v, s.htmlPath); },
     [] { return std::string(platform::hostPathForm()); }},
    {"post", "POSTDIR", "--post=DIR             Also post the report as a FidoNet packet into DIR.",
     [](std::string_view v, ExtensionSettings& s) { return takePath(v, s.post.dir); },
     [] { return std::string(platform::hostPathForm()); }},
    {"post-address", "POSTADDRESS", "--post-address=Z:N/F.P The board's own address (needed by --post).",
     [](std::string_view v, ExtensionSettings& s) { return takeAddress(v, s.post.address); },
     [] { return std::string(kAddressForm); }},
    {"post-area", "POSTAREA", "--post-area=TAG        Post into the echo TAG (else as netmail).",
     [](std::string_view v, ExtensionSettings& s) { return takeWord(v, s.post.area, kMaxAreaTag); },
     [] { return wordForm(kMaxAreaTag); }},
    {"post-to", "POSTTO", "--post-to=NAME         Addressed to NAME (All, or Sysop for netmail).",
     [](std::string_view v, ExtensionSettings& s) { return takeText(v, s.post.toName, fidonet::kMaxNameLength); },
     [] { return textForm(fidonet::kMaxNameLength); }},
    {"post-dest", "POSTDEST", "--post-dest=Z:N/F.P    Netmail's and the packet's destination (the board).",
     [](std::string_view v, ExtensionSettings& s) { return takeAddress(v, s.post.destination); },
     [] { return std::string(kAddressForm); }},
    {"post-from", "POSTFROM", "--post-from=NAME       Written by NAME (Quorvex).",
     [](std::string_view v, ExtensionSettings& s) { return takeText(v, s.post.fromName, fidonet::kMaxNameLength); },
     [] { return textForm(fidonet::kMaxNameLength); }},
    {"post-subject", "POSTSUBJECT", "--post-subject=TEXT    The subject (Network mail traffic report).",
     [](std::string_view v, ExtensionSettings& s) { return takeText(v, s.post.subject, fidonet::kMaxSubjectLength); },
     [] { return textForm(fidonet::kMaxSubjectLength); }},
    {"post-origin", "POSTORIGIN", "--post-origin=TEXT     The echomail origin line's text (the board's name).",
     [](std::string_view v, ExtensionSettings& s) { return takeText(v, s.post.origin, kMaxText); },
     [] { return textForm(kMaxText); }},
    {"post-password", "POSTPASSWORD", "--post-password=PW     The packet's password, 8 characters at most.",
     [](std::string_view v, ExtensionSettings& s) { return takeWord(v, s.post.password, fidonet::kMaxPasswordLength); },
     [] { return wordForm(fidonet::kMaxPasswordLength); }},
    {"history", "", "--history=FILE         Also add the log's traffic to the database FILE.",
     [](std::string_view v, ExtensionSettings& s) { return takePath(v, s.historyPath); },
     [] { return std::string(platform::hostPathForm()); }},
    {"show", "", "--show=VIEW            Show the history: days, weeks, months, totals or silent.",
     [](std::string_view v, ExtensionSettings& s) { return takeWordOf(v, kViews, s.view.show); },
     [] { return wordsForm(kViews); }},
    {"days", "", "--days=N               The last N days, weeks or months with traffic (7).",
     [](std::string_view v, ExtensionSettings& s) { return takeNumber(v, s.view.days, 1, kMostDays); },
     [] { return numberForm(1, kMostDays); }},
    {"since", "", "--since=DAY            Totals from DAY: YYYY-MM-DD, or 7d, 4w, 3m ago.",
     [](std::string_view v, ExtensionSettings& s) { return takeDay(v, s.view.since); },
     [] { return std::string(kDayForm); }},
    {"until", "", "--until=DAY            Totals up to DAY, written as for --since.",
     [](std::string_view v, ExtensionSettings& s) { return takeDay(v, s.view.until); },
     [] { return std::string(kDayForm); }},
    {"sort", "", "--sort=KEY             Totals sorted by name, in, out or total.",
     [](std::string_view v, ExtensionSettings& s) { return takeWordOf(v, kSorts, s.view.sort); },
     [] { return wordsForm(kSorts); }},
    {"top", "", "--top=N                Only the first N rows of the totals.",
     [](std::string_view v, ExtensionSettings& s) { return takeNumber(v, s.view.top, 1, kMostRows); },
     [] { return numberForm(1, kMostRows); }},
    {"silent", "", "--silent=N             Only bases silent for N days or more, each way.",
     [](std::string_view v, ExtensionSettings& s) {
       // silentDays is optional, so the number goes through a plain int first. Zero is allowed
       // here and differs from no --silent at all: an optional holding 0 still counts as given.
       int days = 0;
       if (!takeNumber(v, days, 0, kMostRows)) return false;
       s.view.silentDays = days;
       return true;
     },
     [] { return numberForm(0, kMostRows); }},
    {"format", "", "--format=FORMAT        The view as text, csv or json.",
     [](std::string_view v, ExtensionSettings& s) { return takeWordOf(v, kFormats, s.view.format); },
     [] { return wordsForm(kFormats); }},
}};

std::uint32_t optionBit(const Option& option) {
  // The bit comes from the entry's address, so option must be a reference into kOptions itself; a
  // copy would give a meaningless index. "post" is the fourth entry, index 3, and gets 1 << 3 = 8.
  return std::uint32_t{1} << static_cast<unsigned>(&option - kOptions.data());
}

// The board's own words that look like options: they keep their meaning.
bool isKeptWord(std::string_view parameter) {
  // Upper-casing makes these words work in any case, whereas the option names of the table match
  // only in lower case.
  const std::string upper = upperCase(parameter);
  return upper == "--HELP" || upper == "--VERSION" || upper == "-H";
}

// Every parameter that starts with a dash is an option, so a typo ("-html="
// for "--html=") never reaches the switch loop.
bool isOption(std::string_view parameter) { return parameter.starts_with('-') && !isKeptWord(parameter); }

// The extension option a parameter names, or nullptr for none of them.
const Option* findOption(std::string_view parameter) {
  if (!parameter.starts_with(kPrefix)) return nullptr;
  const std::string_view text = parameter.substr(kPrefix.size());
  // Without '=' find gives npos and substr keeps the whole text, so "--days" and "--days=7" both
  // give the name "days". The name must match in full: "--day=7" finds nothing.
  const std::string_view name = text.substr(0, text.find('='));
  for (const Option& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The views that take each view option, in the order of HistoryView after
// None; every other option is no view's.
constexpr std::array<std::pair<std::string_view, std::array<bool, 5>>, 7> kViewOptions = {{
    // days, totals, silent, weeks, months
    {"days", {true, false, false, true, true}},
    {"since", {false, true, false, false, false}},
    {"until", {false, true, false, false, false}},
    {"sort", {false, true, false, false, false}},
    {"top", {false, true, false, false, false}},
    {"silent", {false, false, true, false, false}},
    {"format", {true, true, true, true, true}},
}};

// The data files of a run: a view writes none, and would drop them unsaid.
constexpr std::array<std::string_view, 3> kRunOnlyOptions = {"json", "csv", "html"};

// The word that names a view.
std::string_view viewWord(HistoryView view) {
  for (const auto& [word, meaning] : kViews) {
    if (meaning == view) return word;
  }
  // Reached for None, which has no word. checkViewOptions asks for a word only once it knows a
  // view is set.
  return {};
}

// A view option is refused without --show, and by a view that does not use
// it: --since given to the days view would be quietly ignored. So is a
// run's data file given to a view.
Outcome<void> checkViewOptions(Console& console, std::span<const std::string> params,
                               const ExtensionSettings& settings) {
  const HistoryView show = settings.view.show;
  const auto notTaken = [&](const std::string& parameter) {
    return refused(console, "--show=" + std::string(viewWord(show)) + std::string(kNotTakenByTheView), parameter);
  };
  for (const std::string& parameter : params) {
    const Option* option = findOption(parameter);
    if (option == nullptr) continue;
    // Without a view the data files are welcome, so this test applies only when --show was given.
    if (show != HistoryView::None &&
        std::find(kRunOnlyOptions.begin(), kRunOnlyOptions.end(), option->name) != kRunOnlyOptions.end()) {
      return notTaken(parameter);
    }
    for (const auto& [name, takenBy] : kViewOptions) {
      if (name != option->name) continue;
      if (show == HistoryView::None) return refused(console, kViewOptionWithoutView, parameter);
      // None has no column, hence the minus one: the first view after it reads column 0. For
      // --since that column is false, so "--show=days --since=7d" is refused. at() throws if a
      // view is added without widening the rows.
      if (!takenBy.at(static_cast<std::size_t>(show) - 1)) return notTaken(parameter);
    }
  }
  return {};
}

}  // namespace

// Drops the parameters that name a table option, with or without a value, and keeps the rest in
// order. Unknown dashed words stay in, so refusing them is left to takeExtensionOptions.
std::vector<std::string> boardParameters(std::span<const std::string> params) {
  std::vector<std::string> board;
  for (const std::string& parameter : params) {
    if (findOption(parameter) == nullptr) board.push_back(parameter);
  }
  return board;
}

// Stops at the first parameter it refuses, leaving settings filled with those before it. When an
// option is repeated, the last value stands.
Outcome<void> takeExtensionOptions(Console& console, std::span<const std::string> params, ExtensionSettings& settings) {
  for (const std::string& parameter : params) {
    if (!isOption(parameter)) continue;
    const Option* option = findOption(parameter);
    if (option == nullptr) return refused(console, kUnknownOption, parameter);
    const std::size_t equals = parameter.find('=');
    // Splits at the first '=' only, so "--post-subject=a=b" gives "a=b". With no '=' the value is
    // empty, which the text, word and number takers refuse.
    const std::string_view value =
        equals == std::string::npos ? std::string_view{} : std::string_view(parameter).substr(equals + 1);
    if (!option->take(value, settings)) {
      return badValue(console, "--" + std::string(option->name), parameter, option->accepts());
    }
    settings.givenOptions |= optionBit(*option);
  }
  // Waits until the loop is done because --show may stand after the options that depend on it, as
  // in "--days=14 --show=weeks".
  return checkViewOptions(console, params, settings);
}

// Gives true when the key belongs to an option, even if its value was passed over, and false when
// applyConfigLine should try its own keys. Keys compare exactly, so callers upper-case them first.
// A value from the file sets no bit, so a later line with the same key replaces an earlier one.
Outcome<bool> applyExtensionKey(Console& console, std::string_view key, std::string_view value,
                                ExtensionSettings& settings) {
  for (const Option& option : kOptions) {
    // Options without a key must be skipped by name of that lack: a line such as "=x" arrives with
    // an empty key and would otherwise match "json".
    if (option.key.empty() || option.key != key) continue;
    // The command line has already set this one. The file's value is not even checked, so a bad
    // one goes unreported here.
    if ((settings.givenOptions & optionBit(option)) != 0) return true;
    if (!option.take(value, settings)) {
      console.line();  // ends the configuration file's progress line
      return badValue(console, key, value, option.accepts());
    }
    return true;
  }
  return false;
}

// Needs both the command line and the configuration file taken in, since the file can supply the
// post's directory and address.
Outcome<void> checkExtensionSettings(Console& console, std::span<const std::string> params,
                                     const ExtensionSettings& settings) {
  for (const std::string& parameter : params) {
    const Option* option = findOption(parameter);
    // The dash in "post-" leaves out --post itself. Only typed parameters are checked, so POST*
    // keys in a file that asks for no post pass without complaint.
    if (option != nullptr && option->name.starts_with("post-") && !settings.post.wanted()) {
      return refused(console, kPostOptionWithoutPost, parameter);
    }
  }
  if (settings.post.wanted() && !settings.post.address) {
    return refused(console, "Posting needs the board's address", "--post-address=Z:N/F[.P] or POSTADDRESS");
  }
  return {};
}

Outcome<void> checkViewRange(Console& console, const HistoryViewSettings& view, const CalendarDay& today) {
  // A range open at either end has nothing to compare.
  if (!view.since || !view.until) return {};
  const CalendarDay since = resolveDay(*view.since, today);
  const CalendarDay until = resolveDay(*view.until, today);
  // Both days are resolved against the same today, so typed dates and "7d" forms can be mixed.
  // From 4w to 7d is in order, from 7d to 4w is reversed, and the same day twice passes as a range
  // of one day. The message shows the resolved dates, not what was typed.
  if (daysBetween(since, until) < 0) return refused(console, kRangeReversed, isoDay(since) + " to " + isoDay(until));
  return {};
}

void printExtensionHelp(Console& console) {
  console.line();
  console.line("Options for the host (FILE and DIR are paths on this machine, written whole):");
  // The help lines are printed as they stand in the table, so their columns are aligned there by
  // hand.
  for (const Option& option : kOptions) console.line(option.help);
}

}  // namespace qv
