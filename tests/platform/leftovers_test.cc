/*
 * The test fills a scratch directory with names that removeLeftovers must delete and near misses
 * that it must spare, then checks which remain. Process numbers in the names decide the outcome,
 * so it first obtains one that is dead, its own and a living one. Last, it checks the names
 * forThisProcess builds.
 */
#include "platform/leftovers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace qv::platform {
namespace {

using test::TempDir;

TEST(Leftovers, OnlyNamesOfTheKindWhoseProcessIsGoneAreRemoved) {
  // Until waitpid reaps the child it stays a zombie, whose number the system still treats as
  // taken.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string own = std::to_string(::getpid());
  const std::string parent = std::to_string(::getppid());  // alive while this test runs

  struct Case {
    TemporaryName kind;
    std::vector<std::string> removed;
    std::vector<std::string> kept;
  };
  // A name with this process's own number goes too, although the process is running. A leading
  // zero, text after the suffix or a missing number spares the file, and a counted kind needs
  // digits right to the end: -99 goes, -1x stays.
  const Case cases[] = {
      {{.prefix = ".run.json.", .suffix = ".tmp"},
       {".run.json." + dead + ".tmp", ".run.json." + own + ".tmp"},
       {".run.json." + parent + ".tmp", ".run.json.0" + dead + ".tmp", ".run.json." + dead + ".tmp.x",
        ".run.json." + dead + "1.tm", ".run.csv." + dead + ".tmp", ".run.json..tmp", "run.json." + dead + ".tmp"}},
      {{.prefix = ".quorvex-", .suffix = "-", .counted = true},
       {".quorvex-" + dead + "-0", ".quorvex-" + dead + "-99"},
       {".quorvex-" + parent + "-0", ".quorvex-" + dead + "-", ".quorvex-" + dead + "-1x", ".quorvex-" + dead}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const std::string& name : c.removed) dir.write(name, "");
    for (const std::string& name : c.kept) dir.write(name, "");
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    removeLeftovers(fd, c.kind);
    ::close(fd);
    for (const std::string& name : c.removed) EXPECT_FALSE(dir.exists(name)) << name;
    for (const std::string& name : c.kept) EXPECT_TRUE(dir.exists(name)) << name;
  }
  EXPECT_EQ((TemporaryName{.prefix = ".a.", .suffix = ".tmp"}.forThisProcess()), ".a." + own + ".tmp");
  EXPECT_EQ((TemporaryName{.prefix = ".q-", .suffix = "-", .counted = true}.forThisProcess(3)), ".q-" + own + "-3");
}

}  // namespace
}  // namespace qv::platform
