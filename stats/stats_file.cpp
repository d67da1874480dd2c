// The rows of the statistics file, written as text that reads back to the same doubles.
#include "stats_file.h"

#include <charconv>

#include "rules/csv_field.h"

namespace stats {

// Builds each CSV line by appending fields in a fixed order, which has to match the 25 column
// names here. Text fields go through the CSV quoting, numbers through one formatter.
const std::string_view stats_header =
    "sample,stem,age,n,x_mean,x_sd,x_se,x_min,x_q1,x_median,x_q3,x_max,x_skewness,x_kurtosis,"
    "y_mean,y_sd,y_se,y_min,y_q1,y_median,y_q3,y_max,y_skewness,y_kurtosis,r_xy";

std::string number_text(double value) {
    // The longest finite result has 24 characters, such as -2.2250738585072014e-308, so the buffer
    // always holds it.
    char text[40];
    const auto done = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    return std::string(text, done.ptr);
}

std::string csv_text(std::string_view text) { return rules::csv_field(text); }

namespace {

// The comma comes before the value and is written even when it is empty, so later columns keep
// their places.
void add(std::string& row, const std::optional<double>& value) {
    row.push_back(',');
    if (value) row += number_text(*value);
}

void add(std::string& row, const Variable& v) {
    for (const auto* value : {&v.mean, &v.sd, &v.se, &v.min, &v.q1, &v.median, &v.q3, &v.max, &v.skewness,
                              &v.kurtosis})
        add(row, *value);
}

}  // namespace

std::string stats_row(std::string_view sample, std::string_view stem, std::string_view age,
                      const SampleStatistics* statistics) {
    std::string row = csv_text(sample) + "," + csv_text(stem) + "," + csv_text(age) + ",";
    // Three commas are already in the row; 21 more make the 24 that separate 25 columns, n
    // included.
    if (statistics == nullptr) return row + std::string(21, ',');
    row += std::to_string(statistics->n);
    add(row, statistics->x);
    add(row, statistics->y);
    add(row, statistics->r_xy);
    return row;
}

}  // namespace stats
