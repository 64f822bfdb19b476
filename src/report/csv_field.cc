#include "report/csv_field.h"

#include <string_view>

namespace qv {
namespace {

// What a spreadsheet takes for the start of a formula, and the tab and CR
// that can hide one: such a cell gets a single quote in front, which the
// spreadsheet shows as text (OWASP's rule for CSV injection).
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

}  // namespace

std::string csvField(const std::string& text) {
  const bool formula = !text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos;
  std::string cell = formula ? "'" + text : text;
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace qv
