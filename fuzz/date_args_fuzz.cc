// The /F: and /T: date parameters: whatever is typed, a date is either not
// given or a real month, day and year; it reads the same with '-' for '/';
// written back out it reads as itself; and a TO date that is kept never lies
// before the FROM date.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "core/console.h"
#include "fuzz/fuzz_check.h"
#include "platform/posix_file_system.h"
#include "settings/date_args.h"
#include "settings/settings_draft.h"

namespace {

void checkDate(const qv::MailDate& date) {
  if (!date.given()) {
    FUZZ_CHECK(date.month == 0 && date.day == 0 && date.year == 0);
    return;
  }
  FUZZ_CHECK(date.month >= 1 && date.month <= 12);
  FUZZ_CHECK(date.day >= 1 && date.day <= 31);
  FUZZ_CHECK(date.year >= 1);
}

std::string written(const qv::MailDate& date) {
  return "/F:" + std::to_string(date.month) + "/" + std::to_string(date.day) + "/" + std::to_string(date.year);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // Two parameters: FROM before the first newline, TO after it.
  std::size_t newline = input.find('\n');
  std::string from = "/F:" + std::string(input.substr(0, newline));
  std::string to = "/T:" + std::string(newline == std::string_view::npos ? "" : input.substr(newline + 1));

  qv::MailDate parsed = qv::parseMailDate(from);
  checkDate(parsed);
  std::string dashed = from;
  for (char& c : dashed) {
    if (c == '-') c = '/';
  }
  FUZZ_CHECK(qv::parseMailDate(dashed) == parsed);
  if (parsed.given() && written(parsed).size() <= 11) FUZZ_CHECK(qv::parseMailDate(written(parsed)) == parsed);
  // The raw parameter as typed, switch letters anywhere: never out of range.
  checkDate(qv::parseMailDate(input));

  std::ostringstream out;
  qv::Console console(out);
  qv::platform::PosixFileSystem fs({}, "/", "");
  qv::SettingsDraft ctx{console, fs, {}};
  qv::takeFromDate(ctx, from);
  qv::takeToDate(ctx, to);
  checkDate(ctx.settings.fromDate);
  checkDate(ctx.settings.toDate);
  FUZZ_CHECK(ctx.settings.fromDate == parsed);
  if (ctx.settings.fromDate.given() && ctx.settings.toDate.given()) {
    FUZZ_CHECK(!qv::dateAfter(qv::numbersOf(ctx.settings.fromDate), qv::numbersOf(ctx.settings.toDate)));
  }
  // A refused date is named on the console, as typed.
  if (!ctx.settings.toDate.given())
    FUZZ_CHECK(out.str().find("Ignored invalid TO: date: " + to + ".") != std::string::npos);
  return 0;
}
