#include "app/driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "board_files.h"
#include "history/sqlite_db.h"
#include "platform/clock.h"
#include "support/stage_harness.h"

namespace qv {
namespace {

// Whatever a stage throws, the run ends in an exit code and says why: never
// std::terminate and a signal.
TEST(RunToExit, EveryWayOutIsAnExitCode) {
  struct Case {
    const char* name;
    std::function<ExitCode()> way;
    ExitCode code;
    std::string output;
  };
  const Case cases[] = {
      {"returned", [] { return ExitCode::SkipFileNotFound; }, ExitCode::SkipFileNotFound, ""},
      {"a stage's end", []() -> ExitCode { throw RunExit{ExitCode::Aborted}; }, ExitCode::Aborted, ""},
      {"out of memory", []() -> ExitCode { throw std::bad_alloc(); }, ExitCode::IoError,
       "\r\n\r\nOut of memory\r\n\r\n"},
      {"a stray database error", []() -> ExitCode { throw history::DatabaseError("disk I/O error"); },
       ExitCode::IoError, "\r\n\r\nUnexpected failure: disk I/O error\r\n\r\n"},
      {"an index out of range", []() -> ExitCode { throw std::out_of_range("vector::at"); }, ExitCode::IoError,
       "\r\n\r\nUnexpected failure: vector::at\r\n\r\n"},
      {"not even an exception", []() -> ExitCode { throw 42; }, ExitCode::IoError,
       "\r\n\r\nUnexpected failure\r\n\r\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    Console console(out);
    EXPECT_EQ(runToExit(console, c.way), c.code) << c.name;
    EXPECT_EQ(out.str(), c.output) << c.name;
  }
}

// The run's one moment as its stamps show it: the offset from UTC signed and
// in hours and minutes, as ISO 8601's extended form writes it.
TEST(RunMoment, StampsTheMomentWithItsOffset) {
  struct Case {
    int offsetMinutes;
    const char* stamp;
  } cases[] = {
      {60, "2026-12-16T23:55:01+01:00"},
      {0, "2026-12-16T23:55:01+00:00"},
      {-210, "2026-12-16T23:55:01-03:30"},
      {345, "2026-12-16T23:55:01+05:45"},
  };
  for (const Case& c : cases) {
    const platform::LocalTime moment{.year = 2026,
                                     .month = 12,
                                     .day = 16,
                                     .hour = 23,
                                     .minute = 55,
                                     .second = 1,
                                     .epochSeconds = 0,
                                     .utcOffsetMinutes = c.offsetMinutes};
    EXPECT_EQ(platform::iso8601(moment), c.stamp) << c.offsetMinutes;
  }
}

// The stages stamp the moment the driver hands them, not the clock's: a run
// can be pinned to a day.
TEST(RunStages, TheDataFilesShowTheRunsMoment) {
  test::StageHarness h("BBS");
  h.dir.write("BBS/STATUS.DAT", boardgen::statusRecord("C:\\BBS\\DATA", "Test Board"));
  h.dir.write("BBS/DATA/BOARDS.DAT", boardgen::boardRecord("Fido Sysops", "FIDOSYS", boardgen::kEchoMail));
  h.dir.write("BBS/TELEMAIL.LOG",
              "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n  Inbound  (FIDOSYS) - 3 of 3 tossed\r\n");
  const std::string json = h.dir.path() + "/BBS/run.json";
  const std::vector<std::string> params = {"--json=" + json};
  const platform::LocalTime moment{
      .year = 1994, .month = 12, .day = 6, .hour = 4, .minute = 5, .second = 6, .utcOffsetMinutes = -300};
  EXPECT_EQ(runStages(h.console, h.fs(), readCommandLine(params), moment), ExitCode::Done) << h.output();
  EXPECT_NE(h.dir.read("BBS/run.json").find("\"generated\": \"1994-12-06T04:05:06-05:00\""), std::string::npos)
      << h.dir.read("BBS/run.json");
}

}  // namespace
}  // namespace qv
