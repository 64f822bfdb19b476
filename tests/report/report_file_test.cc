/*
 * Runs the report file and the mail log purge against a scratch directory and checks the file
 * contents, the console text and the exit code together. A report is opened, written and closed in
 * that order, and opening is also where an old end-of-text mark is cut off. The purge works on a
 * log that is still held open from the scan, along with the offset up to which it was read. A step
 * that fails prints its message and ends the run with an exit code; a run that goes through gives
 * none.
 */
#include "report/report_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#ifndef _WIN32
#include "platform/posix_file_system.h"
#endif
#include "report/log_purge.h"
#include "report/report_layout.h"
#include "support/stage_harness.h"
#include "text/text_ops.h"

namespace qv {
namespace {

using test::StageHarness;

// Opens, writes text and closes the report at reportPath as the driver does;
// shown gets the path the messages show.
std::optional<ExitCode> appendReport(StageHarness& h, std::string_view reportPath, const std::string& text,
                                     std::string* shown = nullptr) {
  return h.run([&] {
    ReportFile report = openReportFile(h.console, h.fs(), reportPath);
    if (shown) *shown = report.path.str();
    writeReport(h.console, report, text);
    closeReportFile(h.console, report);
  });
}

TEST(ReportFile, PlainNamesGoToTheCurrentDirectory) {
  // The first column is the current directory, empty for the root of the drive. A full path
  // ignores it, as the last case shows. The last two columns are the same file as the messages
  // name it and as it lies below the scratch directory.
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
    std::string shown;
    EXPECT_EQ(appendReport(h, c.reportPath, "one\r\n"), std::nullopt);
    // The second run must find the first one's text and add to it, not start over; the console
    // line is printed by each run.
    EXPECT_EQ(appendReport(h, c.reportPath, "two\r\n", &shown), std::nullopt);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(h.dir.read(c.host), "one\r\ntwo\r\n");
    std::string line = std::string("Writing report to ") + c.shown + ". . .\r\n";
    EXPECT_EQ(h.output(), line + line);
  }
}

TEST(ReportFile, AppendingCutsAtTheFirstEndOfTextMarkNearTheEnd) {
  // The cut is made at the first mark within a stretch at the end of the file, and everything
  // after it goes, as "junk" does in the second case. With 200 characters behind it a mark counts
  // as content and stays.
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
    EXPECT_EQ(appendReport(h, "QUOR.VEX", "new\r\n"), std::nullopt);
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
    // Zero from findText means the path has no backslash; such a bare name is shown below the
    // root, which is the harness's current directory here.
    const std::string shown = findText("\\", path) == 0 ? "C:\\" + std::string(path) : path;
    EXPECT_EQ(appendReport(h, path, "new\r\n"), ExitCode::IoError);
    EXPECT_EQ(h.output(), "Writing report to " + shown + ". . .\r\n\r\n\r\nError opening " + shown + "\r\n\r\n");
  }
  // The mark is still there, so nothing is cut before the file is known to open for writing. A
  // missing directory is not created either.
  EXPECT_EQ(h.dir.read("QUOR.VEX"), "history\x1a");
  EXPECT_FALSE(h.dir.exists("MISSING"));
}

#ifndef _WIN32  // /dev/full is Linux's
TEST(ReportFile, AFullDeviceEndsWithTheWritingError) {
  StageHarness h;
  platform::DriveMap drives = platform::DriveMap::standard();
  // Rooting the file system at "/" makes C:\DEV\FULL reach /dev/full, which opens normally but
  // refuses every write for lack of space. The report is not closed below, so the error has to
  // come from writing.
  platform::PosixFileSystem root(drives, "/", "");
  auto code = h.run([&] {
    ReportFile report = openReportFile(h.console, root, "C:\\DEV\\FULL");
    writeReport(h.console, report, "a report\r\n");
  });
  EXPECT_EQ(code, ExitCode::IoError);
  EXPECT_EQ(h.output(), "Writing report to C:\\DEV\\FULL. . .\r\n\r\n\r\nError writing C:\\DEV\\FULL\r\n\r\n");
}
#endif

// The purge drops what the scan read: all of it erases the log, less
// keeps the rest and says how much.
TEST(LogPurge, ErasesOrKeepsTheUnreadRestAndSaysSo) {
  // The log holds three bytes. Read up to 3, nothing is left and the file goes; read up to 1, the
  // two bytes "og" stay, as they would be lost unread otherwise.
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
    LogHold hold{{}, h.fs().openReadAny("C:\\MAIL\\TELEMAIL.LOG"), c.unreadFrom};
    auto code = h.run([&] {
      purgeMailLog(h.console, h.fs(), "C:\\MAIL\\TELEMAIL.LOG", hold);
      printRunSummary(h.console, 12);
    });
    EXPECT_EQ(code, std::nullopt);
    EXPECT_EQ(h.dir.read("MAIL/TELEMAIL.LOG"), c.after);
    EXPECT_EQ(h.output(), std::string(c.console) + "Done:  Processed 12 bases.\r\n\r\n");
    // The purge also gives up the handle it was passed, in both cases.
    EXPECT_FALSE(hold.file.isOpen());
  }
}

TEST(LogPurge, AReadOnlyOrVanishedLogEndsWithTheErasingError) {
  StageHarness h;
  std::string host = h.dir.write("MAIL/TELEMAIL.LOG", "log");
  ASSERT_EQ(::chmod(host.c_str(), 0444), 0);
  LogHold hold{{}, h.fs().openReadAny("C:\\MAIL\\TELEMAIL.LOG"), 3};
  const std::string error = "\r\n\r\nError erasing C:\\MAIL\\TELEMAIL.LOG\r\n\r\n";
  EXPECT_EQ(h.run([&] { purgeMailLog(h.console, h.fs(), "C:\\MAIL\\TELEMAIL.LOG", hold); }), ExitCode::IoError);
  EXPECT_EQ(h.output(), error);
  EXPECT_EQ(h.dir.read("MAIL/TELEMAIL.LOG"), "log");

  h.clearOutput();
  // The handle is opened on a log that exists while the purge is given another name, which stands
  // for a log that vanished after the scan. The name decides what is erased, not the handle.
  LogHold gone{{}, h.fs().openReadAny("C:\\MAIL\\TELEMAIL.LOG"), 3};
  EXPECT_EQ(h.run([&] { purgeMailLog(h.console, h.fs(), "C:\\MAIL\\GONE.LOG", gone); }), ExitCode::IoError);
  EXPECT_EQ(h.output(), "\r\n\r\nError erasing C:\\MAIL\\GONE.LOG\r\n\r\n");
}

}  // namespace
}  // namespace qv
