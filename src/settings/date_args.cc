#include "settings/date_args.h"

#include <algorithm>
#include <string>

#include "text/text_ops.h"

namespace qv {
namespace {

constexpr std::size_t kDateChars = 8;
constexpr int kTooLarge = 256;  // any part above 255 spoils the date

// A whole number: leading blanks, an optional '+', then digits only. An empty
// part or one holding anything else is 0; large values stop at kTooLarge.
int datePartValue(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  if (text[i] == '+') ++i;
  if (i == text.size()) return 0;
  int value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return 0;
    value = std::min(value * 10 + (c - '0'), kTooLarge);
  }
  return value;
}

// The number before the first '/', which is then dropped with the slash;
// without a slash the number of the empty text, and nothing is dropped.
int takeDatePart(std::string& text) {
  std::size_t slash = text.find('/');
  if (slash == std::string::npos) return datePartValue({});
  int value = datePartValue(std::string_view(text).substr(0, slash));
  text.erase(0, slash + 1);
  return value;
}

void reportIgnoredDate(Console& console, std::string_view label, std::string_view parameter) {
  console.line();
  console.line(std::string(label).append(parameter).append("."));
  console.line();
}

}  // namespace

MailDate parseMailDate(std::string_view parameter) {
  // Drop the switch letters and the colon: the three characters ending at the first colon.
  long colon = static_cast<long>(findText(":", cutText(parameter)));
  std::string text = deleteText(cutText(parameter), colon - 2, 3);
  if (text.size() > kDateChars) text.resize(kDateChars);
  std::replace(text.begin(), text.end(), '-', '/');

  int month = takeDatePart(text);
  int day = takeDatePart(text);
  int year = datePartValue(text);
  if (month == 0 || day == 0 || year == 0 || month > 12 || day > 31 || year > 255) return {};
  return {static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(year)};
}

void takeFromDate(SettingsDraft& ctx, std::string_view parameter) {
  ctx.settings.fromDate = parseMailDate(parameter);
  if (!ctx.settings.fromDate.given()) {
    reportIgnoredDate(ctx.console, "Ignored invalid FROM date: ", parameter);
  }
}

void takeToDate(SettingsDraft& ctx, std::string_view parameter) {
  const MailDate& from = ctx.settings.fromDate;
  MailDate to = parseMailDate(parameter);
  // Years compare with their century, so a window may run across 1999-2000.
  bool beforeFrom = from.given() && dateAfter(numbersOf(from), numbersOf(to));
  if (!to.given() || beforeFrom) {
    reportIgnoredDate(ctx.console, "Ignored invalid TO: date: ", parameter);
    to = {};
  }
  ctx.settings.toDate = to;
}

}  // namespace qv
