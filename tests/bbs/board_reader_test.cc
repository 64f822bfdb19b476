/*
 * Checks the reading of the board's two binary files, from single records up to whole files.
 * STATUS.DAT supplies the board's name and the data directory, from which the path of BOARDS.DAT
 * is made; that path is then checked, and the records behind it are handed one by one to a
 * callback. The decoding tests work on bytes in memory. The others write files into a harness
 * directory and run a stage through the harness, which gives back no value when the stage finishes
 * and the exit code when it ends the run. Console output is compared exactly, line ends included.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bbs/board_reader.h"
#include "board_files.h"
#include "support/faulty_file_system.h"
#include "support/stage_harness.h"

namespace qv {
namespace {

using boardgen::boardRecord;
using boardgen::boardRecordRaw;
using boardgen::statusRecord;
using boardgen::statusRecordRaw;
using test::FaultyFileSystem;
using test::StageHarness;
using test::take;

// The text expected after a failed read or open. Its first line end closes the "Reading ... . . ."
// line, which is still open at that point, so the tests append this directly after the dots.
std::string ioError(std::string_view operation, std::string_view file) {
  return "\r\n\r\nError " + std::string(operation) + " " + std::string(file) + "\r\n\r\n";
}

// Record decoding -------------------------------------------------------------

TEST(BoardRecordDecoding, TakesEachFieldAtItsOffsetAndLength) {
  BoardRecord r = decodeBoardRecord(boardRecord("Sysop ^3Chat", "CHAT", 2));
  EXPECT_EQ(r.name.view(), "Sysop ^3Chat");
  EXPECT_EQ(r.fileName.view(), "CHAT");
  EXPECT_EQ(r.baseType, 2);

  // Control and high bytes are characters like any other.
  BoardRecord odd = decodeBoardRecord(boardRecord(std::string("\x03\xff\x00z", 4), "A\x01", 255));
  // The length has to be given: built from the literal alone, the view would stop at the zero byte
  // and miss the z.
  EXPECT_EQ(odd.name.view(), std::string_view("\x03\xff\x00z", 4));
  EXPECT_EQ(odd.fileName.view(), "A\x01");
  EXPECT_EQ(odd.baseType, 255);
}

TEST(BoardRecordDecoding, LengthBytesBeyondTheirFieldAreCutToIt) {
  struct Case {
    // The length bytes as stored in the record; the sizes below are what decoding should make of
    // them. 41 and 9 are the first values past the fields' 40 and 8 characters.
    std::uint8_t nameLength, fileNameLength;
    std::size_t nameSize, fileNameSize;
  } cases[] = {{0, 0, 0, 0}, {40, 8, 40, 8}, {41, 9, 40, 8}, {255, 255, 40, 8}};
  const std::string name(40, 'N');
  for (const Case& c : cases) {
    BoardRecord r = decodeBoardRecord(boardRecordRaw(c.nameLength, name, c.fileNameLength, "FILENAME", 1));
    EXPECT_EQ(r.name.view(), std::string(c.nameSize, 'N')) << int(c.nameLength);
    EXPECT_EQ(r.fileName.view(), std::string("FILENAME").substr(0, c.fileNameSize)) << int(c.fileNameLength);
  }
}

TEST(StatusRecordDecoding, TakesDataPathAndSystemName) {
  StatusRecord r = decodeStatusRecord(statusRecord("C:\\BBS\\DATA", "The Board"));
  EXPECT_EQ(r.dataPath.view(), "C:\\BBS\\DATA");
  EXPECT_EQ(r.systemName.view(), "The Board");

  // 255 is the largest length one byte can state, so both fields are full here and nothing may be
  // cut.
  const std::string full(255, 'p');
  StatusRecord longest = decodeStatusRecord(statusRecordRaw(255, full, 255, std::string(255, 's')));
  EXPECT_EQ(longest.dataPath.view(), full);
  EXPECT_EQ(longest.systemName.view(), std::string(255, 's'));
}

// STATUS.DAT ------------------------------------------------------------------

TEST(LoadStatusRecord, SetsBoardNameAndBoardsPathFromTheFirstRecord) {
  StageHarness h;
  // The file is written in lower case and opened in upper case, so the lookup has to ignore case.
  // The second record differs in both fields, which would show if it were used.
  h.dir.write("status.dat", statusRecord("C:\\BBS\\DATA", "The Board") + statusRecord("C:\\OTHER", "Second"));
  BoardStatus board;
  EXPECT_EQ(h.run([&] { board = loadStatusRecord(h.console, h.fs(), "C:\\STATUS.DAT"); }), std::nullopt);
  EXPECT_EQ(h.output(), "Reading C:\\STATUS.DAT . . .\r\n");
  EXPECT_EQ(board.bbsName.view(), "The Board");
  EXPECT_EQ(board.boardsPath.view(), "C:\\BBS\\DATA\\BOARDS.DAT");
}

TEST(LoadStatusRecord, ReadsAFileMarkedReadOnly) {
  StageHarness h;
  std::string host = h.dir.write("STATUS.DAT", statusRecord("DATA", "RO Board"));
  // With write permission gone, an ordinary user can open the file only for reading; an open that
  // also asked for writing would fail.
  ASSERT_EQ(::chmod(host.c_str(), 0444), 0);
  BoardStatus board;
  EXPECT_EQ(h.run([&] { board = loadStatusRecord(h.console, h.fs(), "C:\\STATUS.DAT"); }), std::nullopt);
  EXPECT_EQ(board.bbsName.view(), "RO Board");
  EXPECT_EQ(board.boardsPath.view(), "DATA\\BOARDS.DAT");
}

TEST(LoadStatusRecord, AFileShorterThanOneRecordIsAReadingError) {
  // An empty file, one that breaks off inside the record, and one that lacks just the last byte.
  // None of them may yield a partly filled record.
  for (std::size_t size : {std::size_t{0}, std::size_t{600}, StatusRecord::kSize - 1}) {
    StageHarness h;
    h.dir.write("STATUS.DAT", statusRecord("C:\\BBS", "Board").substr(0, size));
    EXPECT_EQ(h.run([&] { loadStatusRecord(h.console, h.fs(), "C:\\STATUS.DAT"); }), ExitCode::IoError) << size;
    EXPECT_EQ(h.output(), "Reading C:\\STATUS.DAT . . ." + ioError("reading", "C:\\STATUS.DAT")) << size;
  }
}

TEST(LoadStatusRecord, AFileThatCannotBeOpenedIsAnOpeningError) {
  StageHarness h;
  h.dir.write("STATUS.DAT", statusRecord("C:\\BBS", "Board"));
  // The stage writes to this console rather than the harness's, so the output is checked in out;
  // h.run still turns the end of the run into an exit code.
  std::ostringstream out;
  Console console(out);
  // The file does exist; only the wrapper refuses to open it, which separates this failure from a
  // missing or short file.
  FaultyFileSystem fs(h.fs(), "C:\\STATUS.DAT", FaultyFileSystem::Fault::RefuseOpen);
  EXPECT_EQ(h.run([&] { loadStatusRecord(console, fs, "C:\\STATUS.DAT"); }), ExitCode::IoError);
  EXPECT_EQ(out.str(), "Reading C:\\STATUS.DAT . . ." + ioError("opening", "C:\\STATUS.DAT"));
}

TEST(BoardsPath, PutsBoardsDatInTheDataDirectoryAsWritten) {
  struct Case {
    // A backslash is put in unless the data path already ends in one. That holds for the empty
    // path and for D: too, which become paths from the root.
    std::string_view dataPath, boardsPath;
  } cases[] = {
      {"C:\\BBS\\DATA", "C:\\BBS\\DATA\\BOARDS.DAT"},
      {"C:\\BBS\\DATA\\", "C:\\BBS\\DATA\\BOARDS.DAT"},
      {"", "\\BOARDS.DAT"},
      {"D:", "D:\\BOARDS.DAT"},
      {"DATA", "DATA\\BOARDS.DAT"},
  };
  for (const Case& c : cases) EXPECT_EQ(boardsPathOf(c.dataPath).view(), c.boardsPath) << c.dataPath;
  EXPECT_EQ(boardsPathOf(std::string(255, 'x')).size(), 255u);  // cut, never overrun
}

TEST(CheckBoardsFile, OnlyAnExistingFileAtBoardsPathPasses) {
  StageHarness h("BBS");
  // A decoy: the harness starts in BBS, so a check that looked in the current directory would find
  // this file and wrongly accept \BOARDS.DAT below.
  h.dir.write("BBS/BOARDS.DAT", "in the current directory, not the data directory");
  // Empty on purpose: existence is what counts here, not the content.
  h.dir.write("data/boards.dat", "");
  // A directory with the right name, which must not pass for the file.
  h.dir.mkdir("DIR/BOARDS.DAT");

  EXPECT_EQ(h.run([&] { take(checkBoardsFile(h.console, h.fs(), "C:\\DATA\\BOARDS.DAT")); }), std::nullopt);
  EXPECT_EQ(h.output(), "");

  for (std::string_view missing : {"C:\\NONE\\BOARDS.DAT", "C:\\DIR\\BOARDS.DAT", "\\BOARDS.DAT"}) {
    // One harness serves all rounds and its output adds up, so it is emptied before each.
    h.clearOutput();
    EXPECT_EQ(h.run([&] { take(checkBoardsFile(h.console, h.fs(), missing)); }), ExitCode::BoardsNotFound) << missing;
    EXPECT_EQ(h.output(), "\r\nCan't find " + std::string(missing) + "\r\n\r\n");
  }
}

// BOARDS.DAT ------------------------------------------------------------------

struct Seen {
  std::string name, fileName;
  int baseType;
  long boardNumber;
  // Lets whole vectors of records be compared in one expectation.
  bool operator==(const Seen&) const = default;
};

// Runs the reader over C:\DATA\BOARDS.DAT and keeps what the callback receives. Each test writes
// the file first, then calls read() and looks at seen, which also holds the records handed on
// before a failure.
struct ReadBoardsFixture : ::testing::Test {
  StageHarness h;
  std::vector<Seen> seen;
  std::optional<ExitCode> read() {
    return h.run([&] {
      readBoardRecords(h.console, h.fs(), "C:\\DATA\\BOARDS.DAT", [&](const BoardRecord& r, long n) {
        // str() makes copies of the texts, so seen does not depend on the record after the
        // callback returns.
        seen.push_back({r.name.str(), r.fileName.str(), r.baseType, n});
      });
    });
  }
};

TEST_F(ReadBoardsFixture, HandsOnEveryRecordWithItsNumberInFileOrder) {
  h.dir.write("DATA/BOARDS.DAT",
              boardRecord("Net", "NETMAIL", 1) + boardRecord("Local", "LOCAL", 0) + boardRecord("Echo", "ECHO1", 2));
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_EQ(h.output(), "Reading C:\\DATA\\BOARDS.DAT . . .\r\n");
  std::vector<Seen> expected = {{"Net", "NETMAIL", 1, 0}, {"Local", "LOCAL", 0, 1}, {"Echo", "ECHO1", 2, 2}};
  EXPECT_EQ(seen, expected);
}

// No records is a valid state for this file, unlike STATUS.DAT, where a size of 0 is a reading
// error.
TEST_F(ReadBoardsFixture, AnEmptyFileHandsOnNothing) {
  h.dir.write("DATA/BOARDS.DAT", "");
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_EQ(h.output(), "Reading C:\\DATA\\BOARDS.DAT . . .\r\n");
  EXPECT_TRUE(seen.empty());
}

TEST_F(ReadBoardsFixture, BoardNumbersKeepCountingPastTheFirst256Records) {
  std::string file;
  for (int i = 0; i < 300; ++i) file += boardRecord("Base", "B" + std::to_string(i), 2);
  h.dir.write("DATA/BOARDS.DAT", file);
  EXPECT_EQ(read(), std::nullopt);
  ASSERT_EQ(seen.size(), 300u);
  // A number kept in one byte would have wrapped to 0 here, and to 43 for record 299.
  EXPECT_EQ(seen[256].boardNumber, 256);
  EXPECT_EQ(seen[299].boardNumber, 299);
  EXPECT_EQ(seen[299].fileName, "B299");
}

TEST_F(ReadBoardsFixture, AShortRemainderIsReadAndReportedAfterTheWholeRecords) {
  // Two whole records and 100 bytes that do not make a third.
  h.dir.write("DATA/BOARDS.DAT", boardRecord("A", "A", 2) + boardRecord("B", "B", 2) + std::string(100, 'x'));
  EXPECT_EQ(read(), ExitCode::IoError);
  EXPECT_EQ(h.output(), "Reading C:\\DATA\\BOARDS.DAT . . ." + ioError("reading", "C:\\DATA\\BOARDS.DAT"));
  // The records before the remainder have already reached the callback when the run ends, so a
  // caller must expect some records and then an error.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].boardNumber, 1);
}

TEST_F(ReadBoardsFixture, ReadsAFileMarkedReadOnlyFoundIgnoringCase) {
  std::string host = h.dir.write("data/boards.dat", boardRecord("Only", "ONLY", 3));
  ASSERT_EQ(::chmod(host.c_str(), 0444), 0);
  EXPECT_EQ(read(), std::nullopt);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (Seen{"Only", "ONLY", 3, 0}));
}

TEST_F(ReadBoardsFixture, AFileThatCannotBeOpenedIsAnOpeningError) {
  h.dir.write("DATA/BOARDS.DAT", boardRecord("A", "A", 2));
  std::ostringstream out;
  Console console(out);
  FaultyFileSystem fs(h.fs(), "C:\\DATA\\BOARDS.DAT", FaultyFileSystem::Fault::RefuseOpen);
  EXPECT_EQ(h.run([&] {
    // Reaching the callback at all fails the test, since no record can come from a file that was
    // never opened.
    readBoardRecords(console, fs, "C:\\DATA\\BOARDS.DAT", [&](const BoardRecord&, long) { ADD_FAILURE(); });
  }),
            ExitCode::IoError);
  EXPECT_EQ(out.str(), "Reading C:\\DATA\\BOARDS.DAT . . ." + ioError("opening", "C:\\DATA\\BOARDS.DAT"));
}

}  // namespace
}  // namespace qv
