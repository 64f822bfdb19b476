#include "report/report_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "report/log_purge.h"
#include "report/report_layout.h"
#include "support/stage_harness.h"

namespace qv {
namespace {

using test::StageHarness;

// Opens, writes text and closes the report as the driver does.
std::optional<ExitCode> appendReport(StageHarness& h, const std::string& text) {
  return h.run([&] {
    platform::HostFile report = openReportFile(h.ctx);
    checkReportWrite(h.ctx, report, report.write(text));
    closeReportFile(h.ctx, report);
  });
}

TEST(ReportFile, PlainNamesGoToTheCurrentDirectory) {
  struct Case {
    const char* cwd;
    const char* reportPath;
    const char* shown;
    const char* host;
  } cases[] = {
      {"BBS", "QUOR.VEX", "C:\\BBS\\QUOR.VEX", "BBS/QUOR.VEX"},
      {"", "QUOR.VEX", "C:\\QUOR.VEX", "QUOR.VEX"},
      {"BBS", "C:\\REPORTS\\WEEK.TXT", "C:\\REPORTS\\WEEK.TXT", "REPORTS/WEEK.TXT"},
  };
  for (const Case& c : cases) {
    StageHarness h(c.cwd);
    h.dir.mkdir("REPORTS");
    h.ctx.settings.reportPath = c.reportPath;
    EXPECT_EQ(appendReport(h, "one\r\n"), std::nullopt);
    EXPECT_EQ(appendReport(h, "two\r\n"), std::nullopt);
    EXPECT_EQ(h.ctx.settings.reportPath, c.shown);
    EXPECT_EQ(h.dir.read(c.host), "one\r\ntwo\r\n");
    std::string line = std::string("Writing report to ") + c.shown + ". . .\r\n";
    EXPECT_EQ(h.output(), line + line);
  }
}

TEST(ReportFile, AppendingCutsAtTheFirstEndOfTextMarkNearTheEnd) {
  struct Case {
    std::string before, after;
  } cases[] = {
      {"old report\r\n\x1a", "old report\r\nnew\r\n"},
      {"old\x1a junk \x1a\x1a", "oldnew\r\n"},
      {"\x1a" + std::string(200, 'x'), "\x1a" + std::string(200, 'x') + "new\r\n"},  // mark too far back
      {std::string(200, 'x') + "\x1a", std::string(200, 'x') + "new\r\n"},
      {"", "new\r\n"},
  };
  for (const Case& c : cases) {
    StageHarness h;
    h.dir.write("QUOR.VEX", c.before);
    h.ctx.settings.reportPath = "QUOR.VEX";
    EXPECT_EQ(appendReport(h, "new\r\n"), std::nullopt);
    EXPECT_EQ(h.dir.read("QUOR.VEX"), c.after);
  }
}

TEST(ReportFile, AFileThatCannotBeOpenedIsLeftUntouched) {
  StageHarness h;
  std::string host = h.dir.write("QUOR.VEX", "history\x1a");
  ASSERT_EQ(::chmod(host.c_str(), 0444), 0);  // the DOS read-only attribute, even for root
  h.dir.mkdir("ADIR");
  for (const char* path : {"QUOR.VEX", "C:\\ADIR", "C:\\MISSING\\QUOR.VEX"}) {
    h.clearOutput();
    h.ctx.settings.reportPath = path;
    EXPECT_EQ(appendReport(h, "new\r\n"), ExitCode::IoError);
    std::string shown = h.ctx.settings.reportPath.str();
    EXPECT_EQ(h.output(), "Writing report to " + shown + ". . .\r\n\r\n\r\nError opening " + shown + "\r\n\r\n");
  }
  EXPECT_EQ(h.dir.read("QUOR.VEX"), "history\x1a");
  EXPECT_FALSE(h.dir.exists("MISSING"));
}

TEST(ReportFile, AFullDeviceEndsWithTheWritingError) {
  StageHarness h;
  platform::DriveMap drives = platform::DriveMap::standard();
  platform::PosixFileSystem root(drives, "/", "");
  RunContext ctx(h.ctx.console, root);
  ctx.settings.reportPath = "C:\\DEV\\FULL";
  auto code = h.run([&] {
    platform::HostFile report = openReportFile(ctx);
    writeReport(ctx, report);
  });
  EXPECT_EQ(code, ExitCode::IoError);
  EXPECT_EQ(h.output(), "Writing report to C:\\DEV\\FULL. . .\r\n\r\n\r\nError writing C:\\DEV\\FULL\r\n\r\n");
}

// The purge drops what the scan read: all of it erases the log, less
// keeps the rest and says how much.
TEST(LogPurge, ErasesOrKeepsTheUnreadRestAndSaysSo) {
  struct Case {
    std::uint64_t unreadFrom;
    const char* console;
    const char* after;
  } cases[] = {
      {3, "Erasing C:\\MAIL\\TELEMAIL.LOG\r\n\r\n", "<missing>"},
      {1, "Keeping 2 unread bytes in C:\\MAIL\\TELEMAIL.LOG\r\n\r\n", "og"},
  };
  for (const Case& c : cases) {
    StageHarness h;
    h.dir.write("MAIL/TELEMAIL.LOG", "log");
    h.ctx.settings.logDir = "C:\\MAIL\\";
    h.ctx.settings.logName = "TELEMAIL.LOG";
    h.ctx.bases.entries.resize(12);
    EXPECT_EQ(h.run([&] { purgeMailLog(h.ctx); }), std::nullopt);  // purgeLog off: nothing happens
    EXPECT_TRUE(h.dir.exists("MAIL/TELEMAIL.LOG"));
    h.ctx.settings.purgeLog = true;
    h.ctx.logHold.file = h.ctx.fs.openReadAny("C:\\MAIL\\TELEMAIL.LOG");
    h.ctx.logHold.unreadFrom = c.unreadFrom;
    auto code = h.run([&] {
      purgeMailLog(h.ctx);
      printRunSummary(h.ctx);
    });
    EXPECT_EQ(code, ExitCode::Done);
    EXPECT_EQ(h.dir.read("MAIL/TELEMAIL.LOG"), c.after);
    EXPECT_EQ(h.output(), std::string(c.console) + "Done:  Processed 12 bases.\r\n\r\n");
  }
}

TEST(LogPurge, AReadOnlyOrVanishedLogEndsWithTheErasingError) {
  StageHarness h;
  std::string host = h.dir.write("MAIL/TELEMAIL.LOG", "log");
  ASSERT_EQ(::chmod(host.c_str(), 0444), 0);
  h.ctx.settings.logDir = "C:\\MAIL\\";
  h.ctx.settings.logName = "TELEMAIL.LOG";
  h.ctx.settings.purgeLog = true;
  h.ctx.logHold.file = h.ctx.fs.openReadAny("C:\\MAIL\\TELEMAIL.LOG");
  const std::string error = "\r\n\r\nError erasing C:\\MAIL\\TELEMAIL.LOG\r\n\r\n";
  EXPECT_EQ(h.run([&] { purgeMailLog(h.ctx); }), ExitCode::IoError);
  EXPECT_EQ(h.output(), error);
  EXPECT_EQ(h.dir.read("MAIL/TELEMAIL.LOG"), "log");

  h.clearOutput();
  h.ctx.settings.logName = "GONE.LOG";
  EXPECT_EQ(h.run([&] { purgeMailLog(h.ctx); }), ExitCode::IoError);
  EXPECT_EQ(h.output(), "\r\n\r\nError erasing C:\\MAIL\\GONE.LOG\r\n\r\n");
}

}  // namespace
}  // namespace qv
