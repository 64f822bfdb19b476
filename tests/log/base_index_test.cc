#include "log/base_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/traffic_tally.h"
#include "support/draw.h"
#include "support/line_tally.h"
#include "support/log_builders.h"

namespace qv {
namespace {

using test::lookupBase;  // the table walked: the reference

using test::tableOf;

// The index must answer every name exactly as the walk from entry 1 does.
void expectSameAsWalk(const BaseTable& table, const std::vector<std::string>& names) {
  const BaseIndex index = buildBaseIndex(table);
  for (const std::string& name : names) {
    EXPECT_EQ(lookupBase(index, name), lookupBase(table, name)) << '"' << name << '"';
  }
}

TEST(BaseIndex, FindsTheFirstEntryOfEachName) {
  const BaseTable table =
      tableOf({"ABC", "", "DEF", "ABC", "abc", "DEF", std::string("A\0", 2), "A", "ABCDEFGH", "ABCDEFG", "AB"});
  const BaseIndex index = buildBaseIndex(table);
  EXPECT_EQ(lookupBase(index, "ABC"), 1u);
  EXPECT_EQ(lookupBase(index, ""), 2u);
  EXPECT_EQ(lookupBase(index, "DEF"), 3u);
  EXPECT_EQ(lookupBase(index, "abc"), 5u);
  EXPECT_EQ(lookupBase(index, std::string("A\0", 2)), 7u);  // a trailing NUL is a character
  EXPECT_EQ(lookupBase(index, "A"), 8u);
  EXPECT_EQ(lookupBase(index, "ABCDEFGH"), 9u);
  EXPECT_EQ(lookupBase(index, "ABCDEFG"), 10u);
  EXPECT_EQ(lookupBase(index, "AB"), 11u);
  for (std::string_view absent : {"Abc", "ABC ", " ABC", "ABCDEFGHI", "ABCDEF", "B", "DE"}) {
    EXPECT_EQ(lookupBase(index, absent), 0u) << absent;
  }
  EXPECT_EQ(lookupBase(buildBaseIndex(tableOf({"ABC"})), ""), 0u);
  EXPECT_EQ(lookupBase(buildBaseIndex(BaseTable{}), "ABC"), 0u);
}

// Tables of 255 bases and of a large board's 5000, many sharing names, with
// names of every length and bytes of every value, against the walk for each
// name and its neighbours.
TEST(BaseIndex, AgreesWithTheWalkOnAFullTable) {
  for (std::size_t size : {std::size_t{255}, std::size_t{5000}}) {
    SCOPED_TRACE(size);
    std::vector<std::string> names;
    test::Draw draw(7);
    for (std::size_t i = 0; i < size; ++i) {
      if (i % 5 == 4) {
        names.push_back(names[draw.next(static_cast<unsigned>(names.size()))]);  // a name already in the table
        continue;
      }
      std::string name(draw.next(9), ' ');
      for (char& c : name) c = static_cast<char>(i % 3 == 0 ? draw.next(256) : 'A' + draw.next(4));
      names.push_back(name);
    }
    const BaseTable table = tableOf(names);
    ASSERT_EQ(table.entries.size(), size);
    std::vector<std::string> probes = names;
    for (const std::string& name : names) {
      probes.push_back(name + "X");
      if (!name.empty()) {
        probes.push_back(name.substr(1));
        std::string other = name;
        other.back() = static_cast<char>(other.back() ^ 0x20);
        probes.push_back(other);
      }
    }
    expectSameAsWalk(table, probes);
  }
}

}  // namespace
}  // namespace qv
