// The first and last date of the report window, as typed after /F: and /T:.
#pragma once

#include <string_view>

#include "core/mail_date.h"
#include "settings/settings_draft.h"

namespace qv {

// The date in a /F: or /T: parameter (switch text included, any case):
// mm/dd/yy or mm-dd-yy, at most 8 characters after the switch. Gives a date
// with month 1-12, day 1-31 and year 1-255, or all zero when the text holds
// no such date.
MailDate parseMailDate(std::string_view parameter);

// fromDate from a /F: parameter; an invalid date is reported and leaves
// fromDate not given.
void takeFromDate(SettingsDraft& ctx, std::string_view parameter);

// toDate from a /T: parameter; an invalid date, or one before the fromDate
// set so far, is reported and leaves toDate not given.
void takeToDate(SettingsDraft& ctx, std::string_view parameter);

}  // namespace qv
