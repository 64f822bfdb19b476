// One run of the program, from the banner to the exit code.
#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string>

#include "core/console.h"
#include "core/exit_code.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "settings/settings_stage.h"

namespace qv {

// The stages after start-up, in their order, each handed what it needs and
// handing on what it makes, to the run's exit code: each planned end a stage
// comes to is mapped to its exit here. Only a failure deep inside (I/O, the
// memory) throws, a RunExit with IoError or std::bad_alloc. now is the moment
// every stamp of the run shows (the ledger's row, the data files, the page,
// the packet).
ExitCode runStages(Console& console, const platform::FileSystem& fs, const CommandLine& params,
                   const platform::LocalTime& now);

// Runs one way of the program (the run, or a view of the history) to its
// exit code. Whatever ends it early ends in an exit code, never a signal: a
// stage's RunExit gives its code; running out of memory, or an exception
// nobody planned for, prints its message and gives IoError.
ExitCode runToExit(Console& console, const std::function<ExitCode()>& way);

// The whole run on this process's file system; returns the exit code.
ExitCode runQuorvex(std::span<const std::string> params, std::ostream& out);

}  // namespace qv
