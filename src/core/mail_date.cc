#include "core/mail_date.h"

#include <tuple>

namespace qv {

int fullYear(int year) { return year < 90 ? 2000 + year : 1900 + year; }

bool dateAfter(const DateNumbers& a, const DateNumbers& b) {
  return std::tuple(fullYear(a.year), a.month, a.day) > std::tuple(fullYear(b.year), b.month, b.day);
}

}  // namespace qv
