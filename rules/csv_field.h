// A field of a CSV file that the kit writes (stems.csv, stats.csv), quoted only where it must be.
#pragma once

#include <string>
#include <string_view>

namespace rules {

// The text as it is, or in double quotes (a quote inside doubled) when it holds the delimiter,
// a quote or a line end, or begins or ends with a blank, which a spreadsheet would drop.
std::string csv_field(std::string_view text, char delimiter = ',');

}  // namespace rules
