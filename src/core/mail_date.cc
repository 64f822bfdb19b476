#include "core/mail_date.h"

#include <cstdio>
#include <tuple>

namespace qv {

int fullYear(int year) { return year < 90 ? 2000 + year : 1900 + year; }

std::string isoDate(const DateNumbers& date) {
  const int year = fullYear(date.year);
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.year < 0 || date.month < 1 || date.month > 12 || date.day < 1) return {};
  const int days = kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
  if (date.day > days) return {};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year % 10000, date.month, date.day);
  return text;
}

bool dateAfter(const DateNumbers& a, const DateNumbers& b) {
  return std::tuple(fullYear(a.year), a.month, a.day) > std::tuple(fullYear(b.year), b.month, b.day);
}

}  // namespace qv
