// The period the report covers, as the scan took it from the log's headers.
#pragma once

#include "text/short_text.h"

namespace qv {

struct ReportPeriod {
  ShortText<2> startDay{"  "};
  ShortText<2> startMonth{"  "};
  ShortText<2> startYear{"  "};
  ShortText<2> endDay{"  "};
  ShortText<2> endMonth{"  "};
  ShortText<2> endYear{"  "};
};

enum class ScanState { BeforeStart, InWindow, Finished };

}  // namespace qv
