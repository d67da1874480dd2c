// Counting pairs into the grid: the cell found directly, with the exact class bounds.
#include "frequency_grid.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace gridder {

namespace {

std::int32_t* zeroed_counts(std::size_t cells) {
    void* counts = std::calloc(cells, sizeof(std::int32_t));
    if (counts == nullptr) throw std::bad_alloc();
    return static_cast<std::int32_t*>(counts);
}

std::vector<float> upper_limits(float width, std::int32_t n) {
    std::vector<float> labels(static_cast<std::size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i) {
        labels[static_cast<std::size_t>(i - 1)] = static_cast<float>(static_cast<double>(i) * width);
    }
    return labels;
}

}  // namespace

FrequencyGrid::Axis::Axis(float class_width, std::int32_t classes)
    : width(class_width), reciprocal(1.0 / width), beyond(static_cast<double>(classes) + 1.0), n(classes) {}

// The quotient q = v * (1 / w) has a relative error of at most about two units in the last
// place of a double. A value off a bound lies at least 1 / (10001 * 2^24) of itself away from
// it, since v is a float and k * w a multiple of the width's last place, so there q falls on
// the bound's side that v is on. Only a value exactly on a bound can give a q that falls short,
// and then the exact comparison with the next bound moves it up. The bounds k * w are exact in
// double (k has at most 14 bits, w 24, and no product leaves the range of double). A single
// precision quotient would not do: 0.7 / 0.1 gives class 8, the bounds give class 7.
std::int32_t FrequencyGrid::Axis::class_of(float value) const {
    const double v = value;
    if (!(v >= 0.0)) return -1;  // negative, or NaN
    const double q = v * reciprocal;
    if (!(q < beyond)) return -1;  // beyond the grid whatever the error, or infinite
    auto k = static_cast<std::int32_t>(q);
    if (static_cast<double>(k + 1) * width <= v) ++k;
    return k < n ? k : -1;
}

FrequencyGrid::FrequencyGrid(float dx, float dy, std::int32_t nx, std::int32_t ny)
    : dx_(dx),
      dy_(dy),
      nx_(nx),
      ny_(ny),
      x_axis_(dx, nx),
      y_axis_(dy, ny),
      freq_(zeroed_counts(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))),
      cells_(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)),
      labelx_(upper_limits(dx, nx)),
      labely_(upper_limits(dy, ny)) {}

void FrequencyGrid::FreeCounts::operator()(std::int32_t* counts) const { std::free(counts); }

void FrequencyGrid::clear() {
    pending_count_ = 0;
    if (zero_) return;  // a sample without pairs in the grid leaves nothing to clear
    std::fill_n(freq_.get(), cells_, 0);
    zero_ = true;
}

std::int32_t FrequencyGrid::class_of(float value, float width, std::int32_t n) {
    return Axis(width, n).class_of(value);
}

void FrequencyGrid::count(float x, float y) {
    // Both searches before the test, so that they can run side by side.
    const std::int32_t i = x_axis_.class_of(x);
    const std::int32_t j = y_axis_.class_of(y);
    if (i < 0 || j < 0) return;
    zero_ = false;
    const std::size_t cell = static_cast<std::size_t>(j) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(i);
    // A grid that fits the caches is counted at once.
    if (cells_ <= cached_cells) {
        ++freq_[cell];
        return;
    }
    // Reading a pair takes longer than fetching a count from memory, so the count fetched
    // 16 pairs ago is at hand: without this, a 5000 by 5000 grid waited for memory at
    // almost every pair.
    __builtin_prefetch(&freq_[cell], 1);
    std::size_t& slot = pending_[next_slot_];
    if (pending_count_ == delay) {
        ++freq_[slot];
    } else {
        ++pending_count_;
    }
    slot = cell;
    next_slot_ = (next_slot_ + 1) % delay;
}

void FrequencyGrid::add_pending() const {
    // The pending cells are the pending_count_ slots before next_slot_.
    for (std::size_t k = 1; k <= pending_count_; ++k) ++freq_[pending_[(next_slot_ + delay - k) % delay]];
    pending_count_ = 0;
}

std::span<const std::int32_t> FrequencyGrid::row(std::int32_t j) const {
    add_pending();
    return {freq_.get() + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx_), static_cast<std::size_t>(nx_)};
}

}  // namespace gridder
