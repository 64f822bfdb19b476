// The period the report covers, as the scan took it from the log's headers.
#pragma once

#include "log/header_date.h"

namespace qv {

struct ReportPeriod {
  HeaderDate start;
  HeaderDate end;
};

}  // namespace qv
