// A date header's date: the three texts as the header gives them, which the
// report prints, and their numbers, by which dates are compared.
#pragma once

#include "core/mail_date.h"
#include "text/short_text.h"
#include "text/text_ops.h"

namespace qv {

struct HeaderDate {
  // Two blanks each until a header fills them.
  ShortText<2> day{"  "};
  ShortText<2> month{"  "};
  ShortText<2> year{"  "};

  DateNumbers numbers() const { return {numericValue(month), numericValue(day), numericValue(year)}; }
};

}  // namespace qv
