// The text of one report: heading, the main report with totals, the lists of
// bases without inbound or outbound traffic, and the footer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/base_table.h"
#include "core/console.h"
#include "log/report_period.h"
#include "report/report_file.h"

namespace qv {

// The sections the sysop switched off.
struct ReportSections {
  bool skipMain = false;
  bool skipNoInbound = false;
  bool skipNoOutbound = false;
};

// The whole report as it is appended to the report file, lines ending CR LF:
// the board's name, the period, the counted bases and their totals, and the
// lists of bases without traffic.
std::string formatReport(std::string_view bbsName, const ReportPeriod& period, const BaseTable& counted,
                         const ReportSections& sections);

// The bases with the names the report shows when colour codes are stripped.
BaseTable withPlainNames(BaseTable counted);

// Writes the report in one piece, so runs appending to the same file at the
// same moment never interleave their lines; a failed write ends the run.
void writeReport(Console& console, ReportFile& report, std::string_view text);

// The main table's heading: the column names and the rule under them.
std::vector<std::string> tableHeading();

// A period's end as the report prints it, mm/dd/yy ("  /  /  " for a date no
// header gave), and the whole period, "mm/dd/yy to mm/dd/yy".
std::string dateText(const HeaderDate& date);
std::string periodText(const ReportPeriod& period);

// k of n as a percentage with one decimal, rounded half up, computed exactly
// in integers: 1 of 16 is 6.3 and 1 of 80 is 1.3 on every machine.
std::string percentText(std::uint64_t k, std::uint64_t n);

}  // namespace qv
