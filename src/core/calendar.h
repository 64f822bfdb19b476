// Days of the host's calendar for the traffic history's views: a day typed
// as YYYY-MM-DD or counted back from today (7d, 4w, 3m), and the days
// between two ISO dates.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// A day of the calendar.
struct CalendarDay {
  int year = 1970;
  int month = 1;
  int day = 1;
};

// A day as the sysop types it for a view.
struct TypedDay {
  enum class Kind { Date, DaysBack, WeeksBack, MonthsBack };
  Kind kind = Kind::Date;
  CalendarDay date;  // for Date
  int count = 0;     // for the others
};

// "YYYY-MM-DD" (a real day of the calendar) or a count of 1 to 9999 and
// d, w or m; nullopt for anything else.
std::optional<TypedDay> parseTypedDay(std::string_view text);

// The day a typed day names, counted back from today: 7d is seven days before
// today, 3m the same day three months back (the month's last day when it
// has no such day).
CalendarDay resolveDay(const TypedDay& typed, const CalendarDay& today);

// "YYYY-MM-DD".
std::string isoDay(const CalendarDay& day);

// The calendar day an ISO date names; nullopt when it names none.
std::optional<CalendarDay> parseIsoDay(std::string_view text);

// Days from a to b (negative when b lies before a).
long daysBetween(const CalendarDay& a, const CalendarDay& b);

}  // namespace qv
