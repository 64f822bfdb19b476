// MailDate: a month, day and year as the sysop types them (the year usually
// its last two digits), and the one date order the program uses.
#pragma once

#include <cstdint>

namespace qv {

struct MailDate {
  std::uint8_t month = 0;
  std::uint8_t day = 0;
  std::uint8_t year = 0;

  // In force only when none of the three numbers is 0; all 0 means not given.
  bool given() const { return month != 0 && day != 0 && year != 0; }
  friend bool operator==(const MailDate&, const MailDate&) = default;
};

// A date as numbers read from text (a log header can hold anything).
struct DateNumbers {
  int month = 0;
  int day = 0;
  int year = 0;
};

// The full year of a two-digit year: below 90 it is 2000 + y, otherwise
// 1900 + y. Logs and switches carry no century; this is the one rule that
// lets a window run across 1999-2000.
int fullYear(int year);

// True when a lies after b: full year first, then month, then day.
bool dateAfter(const DateNumbers& a, const DateNumbers& b);

inline DateNumbers numbersOf(const MailDate& d) { return {d.month, d.day, d.year}; }

}  // namespace qv
