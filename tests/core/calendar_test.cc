// The days a view's --since and --until name.
#include "core/calendar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(Calendar, DaysTypedOrCountedBackFromToday) {
  struct Case {
    const char* typed;
    const char* today;
    const char* day;  // "" when the text names no day
  };
  const std::vector<Case> cases = {
      {"1994-12-01", "2026-12-17", "1994-12-01"},
      {"2000-02-29", "2026-12-17", "2000-02-29"},
      {"1999-02-29", "2026-12-17", ""},
      {"1994-13-01", "2026-12-17", ""},
      {"94-12-01", "2026-12-17", ""},
      {"7d", "2026-03-03", "2026-02-24"},
      {"1d", "2000-01-01", "1999-12-31"},
      {"4w", "2026-12-17", "2026-11-19"},
      {"3m", "2026-05-31", "2026-02-28"},
      {"1m", "2024-03-31", "2024-02-29"},
      {"12m", "2026-12-17", "2025-12-17"},
      {"0d", "2026-12-17", ""},
      {"7y", "2026-12-17", ""},
      {"d", "2026-12-17", ""},
      {"-7d", "2026-12-17", ""},
      {"", "2026-12-17", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<TypedDay> typed = parseTypedDay(c.typed);
    ASSERT_EQ(typed.has_value(), !std::string(c.day).empty());
    if (typed) {
      EXPECT_EQ(isoDay(resolveDay(*typed, *parseIsoDay(c.today))), c.day);
    }
  }
}

TEST(Calendar, DaysBetweenCrossMonthsYearsAndLeapDays) {
  EXPECT_EQ(daysBetween(*parseIsoDay("1999-12-31"), *parseIsoDay("2000-03-01")), 61);
  EXPECT_EQ(daysBetween(*parseIsoDay("2000-03-01"), *parseIsoDay("1999-12-31")), -61);
  EXPECT_EQ(daysBetween(*parseIsoDay("1994-12-21"), *parseIsoDay("1994-12-21")), 0);
}

}  // namespace
}  // namespace qv
