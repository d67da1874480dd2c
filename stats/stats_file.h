// The statistics file: one CSV row per sample, its numbers with 17 significant digits.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "sample_statistics.h"

namespace stats {

// The header line, without its line end.
extern const std::string_view stats_header;

// A value as R and a spreadsheet read it back to the same double: 17 significant digits, a
// decimal point, an exponent only where the general form takes one ("1.0000000000000000e+300").
std::string number_text(double value);

// A text field, quoted when it holds a comma, a quote, a line end or blanks at an end.
std::string csv_text(std::string_view text);

// One row (without its line end); with no statistics, the names only and every number empty.
std::string stats_row(std::string_view sample, std::string_view stem, std::string_view age,
                      const SampleStatistics* statistics);

}  // namespace stats
