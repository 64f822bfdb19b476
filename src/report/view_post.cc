#include "report/view_post.h"

#include "core/version.h"
#include "report/packet_post.h"
#include "text/cp437.h"

namespace qv {

std::string viewSubject(const HistoryViewSettings& view, const CalendarDay& today) {
  auto day = [&](const std::optional<TypedDay>& typed) { return isoDay(resolveDay(*typed, today)); };
  switch (view.show) {
    case HistoryView::Days:
      return "Traffic of the last " + std::to_string(view.days) + " days with traffic, as of " + isoDay(today);
    case HistoryView::Weeks:
      return "Traffic of the last " + std::to_string(view.days) + " weeks with traffic, as of " + isoDay(today);
    case HistoryView::Months:
      return "Traffic of the last " + std::to_string(view.days) + " months with traffic, as of " + isoDay(today);
    case HistoryView::Totals:
      if (!view.since && !view.until) return "Traffic totals of every day recorded";
      return "Traffic totals " + (view.since ? day(view.since) : std::string("from the start")) + " to " +
             (view.until ? day(view.until) : isoDay(today));
    case HistoryView::Silent:
      if (view.silentDays) {
        return "Bases silent " + std::to_string(*view.silentDays) + " days or more, as of " + isoDay(today);
      }
      return "Last traffic of each base, as of " + isoDay(today);
    case HistoryView::None:
      break;
  }
  return "Traffic history";
}

void postView(Console& console, const fidonet::PostSettings& settings, const HistoryViewSettings& view,
              const CalendarDay& today, std::string_view text) {
  fidonet::PostSettings post = settings;
  if (post.subject.empty()) post.subject = viewSubject(view, today);
  // A view run reads no board: the origin line names the program unless
  // the sysop gave the board's words for it. The console has the view
  // alone, as scripts read it: no line about the packet follows.
  placeReportPacket(console, post, kProgramName, cp437FromUtf8(text), platform::localNow());
}

}  // namespace qv
