#include "core/mail_date.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(FullYear, BelowNinetyIsThisCenturyTheRestTheLast) {
  struct Case {
    int year, full;
  } cases[] = {{0, 2000}, {89, 2089}, {90, 1990}, {99, 1999}, {100, 2000}, {255, 2155}};
  for (const Case& c : cases) EXPECT_EQ(fullYear(c.year), c.full) << c.year;
}

TEST(DateAfter, ComparesFullYearsThenMonthsThenDays) {
  struct Case {
    DateNumbers a, b;  // month, day, year
    bool after;
  } cases[] = {
      {{1, 1, 89}, {12, 31, 90}, true},   // 2089 after 1990
      {{12, 31, 90}, {1, 1, 89}, false},  // 1990 before 2089
      {{1, 1, 0}, {12, 31, 99}, true},    // 2000 after 1999
      {{1, 15, 100}, {1, 15, 0}, false},  // the same day, typed two ways
      {{2, 1, 95}, {1, 31, 95}, true},    // the month before the day
      {{1, 2, 95}, {1, 1, 95}, true},    {{1, 1, 95}, {1, 1, 95}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dateAfter(c.a, c.b), c.after)
        << c.a.month << "/" << c.a.day << "/" << c.a.year << " vs " << c.b.month << "/" << c.b.day << "/" << c.b.year;
  }
}

}  // namespace
}  // namespace qv
