// The numbers of one sample's X or Y values: moments, order statistics, and X's correlation with Y.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace stats {

// One variable's statistics; a statistic that the sample cannot give is empty: sd and se need
// 2 values, skewness 3 and kurtosis 4, and both of those (and r) values that are not all equal.
struct Variable {
    std::optional<double> mean, sd, se, min, q1, median, q3, max, skewness, kurtosis;
};

struct SampleStatistics {
    std::int64_t n = 0;
    Variable x, y;
    std::optional<double> r_xy;  // Pearson's r: 2 pairs, neither variable constant
};

// The statistics of the pairs (x[i], y[i]), with sd's divisor n - 1, the quartiles interpolated
// linearly between the order statistics at (n - 1) p, and skewness and kurtosis adjusted for the
// sample's size (G1, and G2 as an excess over 3). Every sum is taken with the values scaled by a
// power of two and compensated, so that values near the largest or the smallest doubles lose
// nothing to overflow or underflow, and the deviations are taken from the mean corrected for its
// own rounding. A result that is not finite (a value typed beyond the doubles' range) is empty.
// Sorts both vectors: the order statistics need every value at once.
SampleStatistics sample_statistics(std::vector<double>& x, std::vector<double>& y);

}  // namespace stats
