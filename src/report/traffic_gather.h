// Gathers what the data files show from the stages' results.
#pragma once

#include <string>
#include <string_view>

#include "bbs/base_selection.h"
#include "log/date_window_scan.h"
#include "report/traffic_data.h"

namespace qv {

// The run's traffic: the board's name, what was asked for (the selection,
// the dates) and what the scan counted, its names turned into UTF-8.
// generated is when the run happened.
TrafficData gatherTraffic(std::string_view bbsName, const BaseSelection& selection, const DateWindow& dates,
                          const ScanResult& scan, std::string generated);

}  // namespace qv
