// CSV cells as scripts and spreadsheets read them: text a spreadsheet would
// run as a formula is shown as text.
#include "report/csv_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(CsvField, QuotesWhatRfc4180NeedsAndGuardsFormulaStarts) {
  struct Case {
    std::string text;
    std::string cell;
  };
  const std::vector<Case> cases = {
      {"FIDOSYS", "FIDOSYS"},
      {"", ""},
      {"Fido, \"Sysops\"", "\"Fido, \"\"Sysops\"\"\""},
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1+cmd|' /C calc'!A0", "'+1+cmd|' /C calc'!A0"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
      {"\t=1", "'\t=1"},
      {"\r=1", "\"'\r=1\""},
      {"a=b-c", "a=b-c"},
      {" =1", " =1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(csvField(c.text), c.cell) << c.text;
  }
}

}  // namespace
}  // namespace qv
