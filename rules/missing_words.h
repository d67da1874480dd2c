// The words that a spreadsheet or a statistics package writes for a value that was not measured.
#pragma once

#include <string_view>

namespace rules {

// The bytes EF BB BF that an editor or spreadsheet may write first in a UTF-8 file.
inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// "NA", "NaN", "#N/A", "-" and the like, in any case: a missing value, not a measurement.
bool is_missing_word(std::string_view word);

}  // namespace rules
