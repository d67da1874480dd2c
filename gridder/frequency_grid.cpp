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
