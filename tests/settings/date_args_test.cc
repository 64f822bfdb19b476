#include "settings/date_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_probe.h"

namespace qv {

void PrintTo(const MailDate& d, std::ostream* os) { *os << int(d.month) << '/' << int(d.day) << '/' << int(d.year); }

namespace test {
namespace {

struct DateCase {
  std::string parameter;
  MailDate date;  // all zero: invalid
};

TEST(MailDateParsing, Table) {
  const std::vector<DateCase> cases = {
      {"/F:01/15/94", {1, 15, 94}},
      {"/F:1-15-94", {1, 15, 94}},
      {"/f:1/15/94", {1, 15, 94}},
      {"/T:12-31/99", {12, 31, 99}},
      {"/F:2/30/94", {2, 30, 94}},     // the month's length is not checked
      {"/F: 1/+2/94", {1, 2, 94}},     // leading blanks and a plus sign are allowed
      {"/F:01/15/1994", {1, 15, 19}},  // cut to 01/15/19
      {"/F:1/15/1994", {1, 15, 199}},  // cut to 1/15/199
      {"/F:1/1/255", {1, 1, 255}},
      {"/F:1/1/256", {}},
      {"/F:1/5/1994", {}},  // keeps its four-digit year, above 255
      {"/F:011594", {}},
      {"/F:99999999999999999999999", {}},
      {"/F:13/01/94", {}},
      {"/F:0/01/94", {}},
      {"/F:1/32/94", {}},
      {"/F:1/0/94", {}},
      {"/T:1/1/0", {}},
      {"/F:1/15", {}},  // no year: day 0, year 15
      {"/F:", {}},
      {"/F:1/2/9x", {}},
      {"/F:1 /2/94", {}},  // a blank after the digits is not a number
      {"/F:+/2/94", {}},
      {"/F:1/-2/94", {}},  // '-' is a separator: an empty day
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(parseMailDate(c.parameter), c.date) << c.parameter;
  }
}

struct WindowCase {
  std::vector<std::string> params;
  MailDate from;
  MailDate to;
  std::string output;
};

TEST(DateSwitches, FromAndToTests) {
  const std::vector<WindowCase> cases = {
      {{"/F:1/15/94", "/T:1/15/94"}, {1, 15, 94}, {1, 15, 94}, ""},
      {{"/f:13/01/94"}, {}, {}, "\r\nIgnored invalid FROM date: /f:13/01/94.\r\n\r\n"},
      {{"/F:"}, {}, {}, "\r\nIgnored invalid FROM date: /F:.\r\n\r\n"},
      {{"/t:1/1/0"}, {}, {}, "\r\nIgnored invalid TO: date: /t:1/1/0.\r\n\r\n"},
      {{"/F:12/01/94", "/T:11/30/94"}, {12, 1, 94}, {}, "\r\nIgnored invalid TO: date: /T:11/30/94.\r\n\r\n"},
      {{"/F:12/01/94", "/T:12/1/93"}, {12, 1, 94}, {}, "\r\nIgnored invalid TO: date: /T:12/1/93.\r\n\r\n"},
      // Years compare with their century: a window may cross into 2000.
      {{"/F:12/01/99", "/T:01/31/01"}, {12, 1, 99}, {1, 31, 1}, ""},
      {{"/F:01/01/01", "/T:12/31/99"}, {1, 1, 1}, {}, "\r\nIgnored invalid TO: date: /T:12/31/99.\r\n\r\n"},
      // A /F: after the /T: is not tested against it.
      {{"/T:11/30/94", "/F:12/01/94"}, {12, 1, 94}, {11, 30, 94}, ""},
      // A later invalid date clears an earlier valid one.
      {{"/F:1/1/94", "/T:2/2/94", "/F:x", "/T:y"},
       {},
       {},
       "\r\nIgnored invalid FROM date: /F:x.\r\n\r\n\r\nIgnored invalid TO: date: /T:y.\r\n\r\n"},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.params.front());
    SettingsHarness h;
    EXPECT_EQ(runSettings(h, c.params), std::nullopt);
    EXPECT_EQ(h.settings.fromDate, c.from);
    EXPECT_EQ(h.settings.toDate, c.to);
    EXPECT_EQ(h.output(), c.output);
  }
}

}  // namespace
}  // namespace test
}  // namespace qv
