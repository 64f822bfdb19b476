/*
 * Both tests build real files, links and pipes in a scratch directory, because the answers depend
 * on the file system and not on the path's text. The first turns pairs of paths into places with
 * placeOf and compares them with samePlace. The second checks the kind placeOf reports and the way
 * of writing that outputWayAt derives from it.
 */
#include "platform/file_place.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace qv::platform {
namespace {

using test::TempDir;

TEST(FilePlace, NamesOneFileByIdentityOrOneNewNameInOneDirectory) {
  TempDir dir;
  dir.write("a/file", "x");
  dir.write("a/other", "x");
  dir.mkdir("b");
  // The hard link gives one file two names in two directories, so only the file's identity can
  // match them. a/other holds the same byte as a/file, so equal contents must not count.
  ASSERT_EQ(::link(dir.at("a/file").c_str(), dir.at("b/hard").c_str()), 0);
  std::filesystem::create_symlink(dir.at("a"), dir.at("linked"));
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Names not yet present match when directory and spelling both agree: a/new and linked/new meet
  // in directory a, while b/new differs in directory and a/New in case.
  const Case cases[] = {
      {"a/file", "b/hard", true},      {"a/file", "b/../a/file", true}, {"a/file", "linked/file", true},
      {"a/file", "a/other", false},    {"a/new", "b/../a/new", true},   {"a/new", "linked/new", true},
      {"a/new", "b/new", false},       {"a/new", "a/New", false},       {"a/file", "a/new", false},
      {"no/dir/x", "no/dir/x", false},  // nothing there to be one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(samePlace(placeOf(dir.at(c.a)), placeOf(dir.at(c.b))), c.same) << c.a << " " << c.b;
  }
}

TEST(FilePlace, ReplacesRegularFilesWritesIntoDevicesAndRefusesTheRest) {
  TempDir dir;
  dir.write("file", "x");
  dir.mkdir("dir");
  ASSERT_EQ(::mkfifo(dir.at("fifo").c_str(), 0666), 0);
  std::filesystem::create_symlink(dir.at("file"), dir.at("to-file"));
  std::filesystem::create_symlink("/dev/null", dir.at("to-null"));
  std::filesystem::create_symlink(dir.at("nowhere"), dir.at("dangling"));
  struct Case {
    std::string path;
    PlaceKind kind;
    OutputWay way;
  };
  // Both to-null and to-file report Link, since kind describes the name itself; the differing ways
  // come from what the link leads to.
  const Case cases[] = {
      {dir.at("file"), PlaceKind::Regular, OutputWay::Replace},
      {dir.at("new"), PlaceKind::Missing, OutputWay::Replace},
      {"/dev/null", PlaceKind::CharDevice, OutputWay::InPlace},
      {dir.at("to-null"), PlaceKind::Link, OutputWay::InPlace},
      {dir.at("to-file"), PlaceKind::Link, OutputWay::Refused},
      {dir.at("dangling"), PlaceKind::Link, OutputWay::Refused},
      {dir.at("fifo"), PlaceKind::Other, OutputWay::Refused},
      {dir.at("dir"), PlaceKind::Directory, OutputWay::Refused},
  };
  for (const Case& c : cases) {
    const FilePlace place = placeOf(c.path);
    EXPECT_EQ(place.kind, c.kind) << c.path;
    EXPECT_EQ(outputWayAt(place), c.way) << c.path;
  }
  const FilePlace lost = placeOf(dir.at("no/such/file"));
  EXPECT_FALSE(lost.dir.known());
  EXPECT_FALSE(lost.dirWritable);
  EXPECT_TRUE(placeOf(dir.at("new")).dirWritable);
}

}  // namespace
}  // namespace qv::platform
