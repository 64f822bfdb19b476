/*
 * Turns typed days into calendar dates and counts the days between dates, leaving month lengths
 * and leap years to std::chrono. parseTypedDay accepts a full date or a distance back, and the
 * distance stays relative until resolveDay is given today's date. toChrono and fromChrono convert
 * without checking, so the days handed to resolveDay and daysBetween must be real dates, as
 * parseIsoDay's results are.
 */
#include "core/calendar.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace qv {
namespace {

std::chrono::year_month_day toChrono(const CalendarDay& day) {
  return {std::chrono::year{day.year}, std::chrono::month{static_cast<unsigned>(day.month)},
          std::chrono::day{static_cast<unsigned>(day.day)}};
}

CalendarDay fromChrono(const std::chrono::year_month_day& ymd) {
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::optional<int> number(std::string_view digits) {
  int value = 0;
  if (digits.empty()) return std::nullopt;
  // from_chars alone would take a minus sign, so "-5" has to be turned away here.
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<CalendarDay> parseIsoDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::optional<int> year = number(text.substr(0, 4));
  const std::optional<int> month = number(text.substr(5, 2));
  const std::optional<int> day = number(text.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  const CalendarDay result{*year, *month, *day};
  // ok() turns away days the month lacks: 2023-02-29 fails, 2024-02-29 passes.
  if (*month < 1 || *month > 12 || *day < 1 || !toChrono(result).ok()) return std::nullopt;
  return result;
}

std::optional<TypedDay> parseTypedDay(std::string_view text) {
  if (const std::optional<CalendarDay> date = parseIsoDay(text)) return TypedDay{TypedDay::Kind::Date, *date, 0};
  // Two to five characters leave one to four digits before the unit letter, so an accepted count
  // lies between 1 and 9999.
  if (text.size() < 2 || text.size() > 5) return std::nullopt;
  const std::optional<int> count = number(text.substr(0, text.size() - 1));
  if (!count || *count < 1) return std::nullopt;
  switch (text.back()) {
    case 'd':
      return TypedDay{TypedDay::Kind::DaysBack, {}, *count};
    case 'w':
      return TypedDay{TypedDay::Kind::WeeksBack, {}, *count};
    case 'm':
      return TypedDay{TypedDay::Kind::MonthsBack, {}, *count};
    default:
      return std::nullopt;
  }
}

CalendarDay resolveDay(const TypedDay& typed, const CalendarDay& today) {
  using std::chrono::days;
  const std::chrono::sys_days now{toChrono(today)};
  switch (typed.kind) {
    case TypedDay::Kind::Date:
      return typed.date;
    case TypedDay::Kind::DaysBack:
      return fromChrono(std::chrono::year_month_day{now - days{typed.count}});
    case TypedDay::Kind::WeeksBack:
      return fromChrono(std::chrono::year_month_day{now - days{7L * typed.count}});
    case TypedDay::Kind::MonthsBack: {
      std::chrono::year_month_day back = toChrono(today) - std::chrono::months{typed.count};
      // Taking months off keeps the day number, which the new month may lack: 2024-03-31 less one
      // month is 2024-02-31, so the month's last day, 2024-02-29, is used.
      if (!back.ok()) back = std::chrono::year_month_day{back.year() / back.month() / std::chrono::last};
      return fromChrono(back);
    }
  }
  return today;
}

std::string isoDay(const CalendarDay& day) {
  // Three ints of up to 11 characters, two dashes and the ending null need at most 36 bytes, so
  // the text is never cut.
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
  return text;
}

// Positive when b is the later day: from 2024-02-28 to 2024-03-01 gives 2, and swapped it gives
// -2.
long daysBetween(const CalendarDay& a, const CalendarDay& b) {
  const std::chrono::sys_days from{toChrono(a)};
  const std::chrono::sys_days to{toChrono(b)};
  return static_cast<long>((to - from).count());
}

}  // namespace qv
