// Counting pairs into the grid: the cell found directly, with the exact class bounds.
#include "frequency_grid.h"

#include <algorithm>
#include <cmath>

namespace gridder {

namespace {

std::vector<float> upper_limits(float width, std::int32_t n) {
    std::vector<float> labels(static_cast<std::size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i) {
        labels[static_cast<std::size_t>(i - 1)] = static_cast<float>(static_cast<double>(i) * width);
    }
    return labels;
}

}  // namespace

FrequencyGrid::FrequencyGrid(float dx, float dy, std::int32_t nx, std::int32_t ny)
    : dx_(dx),
      dy_(dy),
      nx_(nx),
      ny_(ny),
      freq_(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0),
      labelx_(upper_limits(dx, nx)),
      labely_(upper_limits(dy, ny)) {}

void FrequencyGrid::clear() { std::fill(freq_.begin(), freq_.end(), 0); }

std::int32_t FrequencyGrid::class_of(float value, float width, std::int32_t n) {
    const double v = value;
    const double w = width;
    // The bounds k*w are exact in double precision (k has at most 14 bits, w 24); a single
    // precision quotient would not do (0.7 / 0.1 gives class 8, the bounds give class 7).
    if (!(v >= 0.0)) return -1;  // negative, or NaN
    const double q = std::floor(v / w);
    if (!(q <= static_cast<double>(n))) return -1;  // far beyond the grid, or infinite
    auto k = static_cast<std::int32_t>(q);
    // The double quotient may be one off next to a bound: the exact comparisons decide.
    if (k > 0 && static_cast<double>(k) * w > v) --k;
    if (static_cast<double>(k + 1) * w <= v) ++k;
    return k < n ? k : -1;
}

void FrequencyGrid::count(float x, float y) {
    const std::int32_t i = class_of(x, dx_, nx_);
    if (i < 0) return;
    const std::int32_t j = class_of(y, dy_, ny_);
    if (j < 0) return;
    ++freq_[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(i)];
}

std::span<const std::int32_t> FrequencyGrid::row(std::int32_t j) const {
    return std::span<const std::int32_t>(freq_).subspan(static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx_),
                                                        static_cast<std::size_t>(nx_));
}

}  // namespace gridder
