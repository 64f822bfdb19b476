// SHA-256 against FIPS 180-4's examples and, across every length where the
// padding changes shape, against Python's hashlib.
#include "text/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#ifndef _WIN32
#include "support/run_program.h"
#endif

namespace qv {
namespace {

std::string hex(const std::array<std::uint8_t, 32>& digest) {
  std::string out;
  char two[4];
  for (std::uint8_t b : digest) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

TEST(Sha256, TheStandardsExamples) {
  EXPECT_EQ(hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(sha256Base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
}

// Python runs on the build host: the Windows build, under wine, has the
// examples above, and the same code is compared on the host.
#ifndef _WIN32
TEST(Sha256, EveryLengthUpToThreeBlocksAsHashlibSaysInBase64) {
  const test::ProgramRun run = test::runCommand(
      {"/usr/bin/python3", "-c",
       "import base64, hashlib\n"
       "for n in range(200): print(base64.b64encode(hashlib.sha256(bytes((i * 7 + 3) % 256 for i in range(n)))"
       ".digest()).decode())"},
      {});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::istringstream lines(run.output);
  std::string theirs;
  for (std::size_t n = 0; n < 200; ++n) {
    ASSERT_TRUE(std::getline(lines, theirs));
    std::string bytes;
    for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>((i * 7 + 3) % 256);
    EXPECT_EQ(sha256Base64(bytes), theirs) << n;
  }
}
#endif

}  // namespace
}  // namespace qv
