#include "report/report_layout.h"

#include <string_view>

#include "bbs/display_name.h"
#include "core/messages.h"
#include "text/text_ops.h"

namespace qv {
namespace {

constexpr std::size_t kPageWidth = 80;
constexpr long kRuleWidth = 79;
constexpr std::string_view kTitle = "Network Mail Traffic Report";
constexpr std::string_view kTableHeader =
    "            Message Base Name             "
    "  Inbound   "
    "Outbound";
constexpr std::string_view kTotalLabel = "Total";

class ReportText {
 public:
  void line(std::string_view text = {}) {
    text_.append(text);
    text_.append(kLineEnd);
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// A number right-aligned in a field of width columns; written whole when it
// needs more.
std::string field(std::int64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() >= width) return digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string centred(std::string_view name) {
  if (name.size() >= kPageWidth) return std::string(name);
  std::size_t left = (kPageWidth - name.size()) / 2;
  std::size_t right = kPageWidth - name.size() - left;
  return std::string(left, ' ') + std::string(name) + std::string(right, ' ');
}

std::string periodLine(const ReportPeriod& period) { return std::string(30, ' ') + periodText(period); }

void mainReport(const BaseTable& counted, ReportText& out) {
  for (const std::string& line : tableHeading()) out.line(line);
  std::int64_t totalInbound = 0;
  std::int64_t totalOutbound = 0;
  for (const BaseEntry& base : counted.entries) {
    out.line(base.displayName.str() + " " + field(base.inbound, 10) + " " + field(base.outbound, 10));
    totalInbound += base.inbound;
    totalOutbound += base.outbound;
  }
  out.line(repeatChar(kRuleWidth, '-'));
  out.line(std::string(kTotalLabel) + std::string(36, ' ') + field(totalInbound, 10) + " " + field(totalOutbound, 10));
  out.line();
}

// The list of bases whose count is 0, when there is one.
template <typename Count>
void noTrafficReport(const BaseTable& counted, ReportText& out, std::string_view heading, Count count) {
  std::uint64_t listed = 0;
  for (const BaseEntry& base : counted.entries) {
    if (count(base) == 0) ++listed;
  }
  if (listed == 0) return;
  out.line(repeatChar(kRuleWidth, '-'));
  out.line(heading);
  out.line();
  for (const BaseEntry& base : counted.entries) {
    if (count(base) == 0) out.line(base.displayName);
  }
  out.line();
  std::uint64_t n = counted.entries.size();
  out.line("Total:  " + std::to_string(listed) + " of " + std::to_string(n) + "  (" + percentText(listed, n) + "%)");
  out.line();
}

}  // namespace

BaseTable withPlainNames(BaseTable counted) {
  for (BaseEntry& base : counted.entries) base.displayName = makeDisplayName(base.plainName, true);
  return counted;
}

std::vector<std::string> tableHeading() { return {std::string(kTableHeader), repeatChar(kRuleWidth, '-')}; }

std::string dateText(const HeaderDate& date) { return date.month.str() + "/" + date.day.str() + "/" + date.year.str(); }

std::string periodText(const ReportPeriod& period) { return dateText(period.start) + " to " + dateText(period.end); }

std::string percentText(std::uint64_t k, std::uint64_t n) {
  if (n == 0) return "0.0";
  std::uint64_t tenths = (2000 * k + n) / (2 * n);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string formatReport(std::string_view bbsName, const ReportPeriod& period, const BaseTable& counted,
                         const ReportSections& sections) {
  ReportText out;
  out.line(centred(bbsName));
  out.line();
  out.line(std::string(kTitle.size(), ' ') + std::string(kTitle));
  out.line(periodLine(period));
  out.line();
  if (!sections.skipMain) mainReport(counted, out);
  if (!sections.skipNoInbound) {
    noTrafficReport(counted, out,
                    "Message Bases With No Inbound Traffic:", [](const BaseEntry& b) { return b.inbound; });
  }
  if (!sections.skipNoOutbound) {
    noTrafficReport(counted, out,
                    "Message Bases With No Outbound Traffic:", [](const BaseEntry& b) { return b.outbound; });
  }
  out.line("Report compiled by:  " + std::string(kProgramVersion));
  out.line(repeatChar(kRuleWidth, '='));
  return out.take();
}

void writeReport(Console& console, ReportFile& report, std::string_view text) {
  checkReportWrite(console, report, report.file.append(text));
}

}  // namespace qv
