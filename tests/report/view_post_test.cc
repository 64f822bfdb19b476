// The subject a posted view gets: the view and the days it covers.
#include "report/view_post.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

TEST(ViewSubject, NamesTheViewAndItsDays) {
  // The day is fixed so that the relative ones have known answers: parseTypedDay gets only the
  // text, and viewSubject counts back from this date.
  const CalendarDay today{2026, 12, 14};
  auto typed = [](const char* text) { return parseTypedDay(text); };
  struct Case {
    HistoryViewSettings view;
    std::string subject;
  };
  // The size must match the indexes filled below: a ninth case needs a 9 here, or its assignment
  // runs past the end.
  std::vector<Case> cases(8);
  cases[0].view.show = HistoryView::Totals;
  cases[0].subject = "Traffic totals of every day recorded";
  cases[1].view.show = HistoryView::Totals;
  // 7d back from December 14 is the 7th and 1d is the 13th; both ends are named.
  cases[1].view.since = typed("7d");
  cases[1].view.until = typed("1d");
  cases[1].subject = "Traffic totals 2026-12-07 to 2026-12-13";
  cases[2].view.show = HistoryView::Totals;
  cases[2].view.since = typed("2026-11-01");
  // With no end given, the range runs to today.
  cases[2].subject = "Traffic totals 2026-11-01 to 2026-12-14";
  cases[3].view.show = HistoryView::Totals;
  // A month back keeps the day number: December 14 becomes November 14.
  cases[3].view.until = typed("1m");
  cases[3].subject = "Traffic totals from the start to 2026-11-14";
  cases[4].view.show = HistoryView::Days;
  cases[4].view.days = 7;
  cases[4].subject = "Traffic of the last 7 days with traffic, as of 2026-12-14";
  cases[5].view.show = HistoryView::Silent;
  cases[5].view.silentDays = 30;
  cases[5].subject = "Bases silent 30 days or more, as of 2026-12-14";
  // Here days counts weeks, and in the next case months.
  cases[6].view.show = HistoryView::Weeks;
  cases[6].view.days = 12;
  cases[6].subject = "Traffic of the last 12 weeks with traffic, as of 2026-12-14";
  cases[7].view.show = HistoryView::Months;
  cases[7].view.days = 24;
  cases[7].subject = "Traffic of the last 24 months with traffic, as of 2026-12-14";
  for (const Case& c : cases) {
    EXPECT_EQ(viewSubject(c.view, today), c.subject);
    // Measures the expected text, which stands for the real subject only while the comparison
    // above holds.
    EXPECT_LE(c.subject.size(), 71U);  // a packed message's subject field
  }
}

}  // namespace
}  // namespace qv::test
