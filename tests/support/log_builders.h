// The pieces tests make mail logs and base tables from: date headers as the
// mail processor writes them and tables of bases named by file name only.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "bbs/base_table.h"
#include "log/mail_log_format.h"

namespace qv::test {

// A date header with the texts its columns hold: the day in columns 17-18,
// the month name in 20-22, the year in 24-25.
inline std::string headerLine(std::string_view day, std::string_view month, std::string_view year) {
  return "----------  Thu " + std::string(day) + " " + std::string(month) + " " + std::string(year) +
         " 14:02:11, mail run begins";
}

// A header for month/day/year, its month named, day and year in two digits.
inline std::string headerLine(unsigned month, unsigned day, unsigned year) {
  auto twoDigits = [](unsigned n) {
    return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
  };
  return headerLine(twoDigits(day), MonthNames[month - 1].substr(0, 3), twoDigits(year));
}

// Bases with these file names and no counts, in this order.
template <typename Names = std::initializer_list<std::string_view>>
BaseTable tableOf(const Names& names) {
  BaseTable table;
  for (const auto& name : names) {
    BaseEntry entry;
    entry.fileName = std::string_view(name);
    table.entries.push_back(entry);
  }
  return table;
}

}  // namespace qv::test
