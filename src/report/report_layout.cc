#include "report/report_layout.h"

#include <string_view>

#include "app/console.h"
#include "app/messages.h"
#include "report/report_file.h"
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

std::string periodLine(const ReportPeriod& p) {
  std::string line(30, ' ');
  line.append(p.startMonth).append("/").append(p.startDay).append("/").append(p.startYear);
  line.append(" to ");
  line.append(p.endMonth).append("/").append(p.endDay).append("/").append(p.endYear);
  return line;
}

void mainReport(RunContext& ctx, ReportText& out) {
  out.line(kTableHeader);
  out.line(repeatChar(kRuleWidth, '-'));
  for (const BaseEntry& base : ctx.bases.entries) {
    out.line(base.displayName.str() + " " + field(base.inbound, 10) + " " + field(base.outbound, 10));
    ctx.totalInbound += base.inbound;
    ctx.totalOutbound += base.outbound;
  }
  out.line(repeatChar(kRuleWidth, '-'));
  out.line(std::string(kTotalLabel) + std::string(36, ' ') + field(ctx.totalInbound, 10) + " " +
           field(ctx.totalOutbound, 10));
  out.line();
}

template <typename Count>
void noTrafficReport(const RunContext& ctx, ReportText& out, std::string_view heading, Count count) {
  out.line(repeatChar(kRuleWidth, '-'));
  out.line(heading);
  out.line();
  std::uint64_t listed = 0;
  for (const BaseEntry& base : ctx.bases.entries) {
    if (count(base) != 0) continue;
    out.line(base.displayName);
    ++listed;
  }
  out.line();
  std::uint64_t n = ctx.bases.entries.size();
  out.line("Total:  " + std::to_string(listed) + " of " + std::to_string(n) + "  (" + percentText(listed, n) + "%)");
  out.line();
}

}  // namespace

std::string percentText(std::uint64_t k, std::uint64_t n) {
  if (n == 0) return "0.0";
  std::uint64_t tenths = (2000 * k + n) / (2 * n);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string formatReport(RunContext& ctx) {
  for (const BaseEntry& base : ctx.bases.entries) {
    if (base.inbound == 0) ctx.anyNoInbound = true;
    if (base.outbound == 0) ctx.anyNoOutbound = true;
  }
  const RunSettings& s = ctx.settings;
  ReportText out;
  out.line(centred(ctx.bbsName));
  out.line();
  out.line(std::string(kTitle.size(), ' ') + std::string(kTitle));
  out.line(periodLine(ctx.period));
  out.line();
  if (!s.skipMainReport) mainReport(ctx, out);
  if (ctx.anyNoInbound && !s.skipNoInboundReport) {
    noTrafficReport(ctx, out, "Message Bases With No Inbound Traffic:", [](const BaseEntry& b) { return b.inbound; });
  }
  if (ctx.anyNoOutbound && !s.skipNoOutboundReport) {
    noTrafficReport(ctx, out, "Message Bases With No Outbound Traffic:", [](const BaseEntry& b) { return b.outbound; });
  }
  out.line("Report compiled by:  " + std::string(kProgramVersion));
  out.line(repeatChar(kRuleWidth, '='));
  return out.take();
}

void writeReport(RunContext& ctx, platform::HostFile& report) {
  std::string text = formatReport(ctx);
  checkReportWrite(ctx, report, report.append(text));
}

}  // namespace qv
