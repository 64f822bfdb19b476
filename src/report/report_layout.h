// The text of one report: heading, the main report with totals, the lists of
// bases without inbound or outbound traffic, and the footer.
#pragma once

#include <cstdint>
#include <string>

#include "app/run_context.h"
#include "platform/host_file.h"

namespace qv {

// The whole report as it is appended to the report file, lines ending CR LF.
// Sets the totals and the two no-traffic flags of the context.
std::string formatReport(RunContext& ctx);

// Writes the report in one piece, so runs appending to the same file at the
// same moment never interleave their lines; a failed write ends the run.
void writeReport(RunContext& ctx, platform::HostFile& report);

// k of n as a percentage with one decimal, rounded half up, computed exactly
// in integers: 1 of 16 is 6.3 and 1 of 80 is 1.3 on every machine.
std::string percentText(std::uint64_t k, std::uint64_t n);

}  // namespace qv
