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

FrequencyGrid::FrequencyGrid(float dx, float dy, std::int32_t nx, std::int32_t ny)
    : dx_(dx),
      dy_(dy),
      nx_(nx),
      ny_(ny),
      x_axis_(dx, nx),
      y_axis_(dy, ny),
      freq_(zeroed_counts(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))),
      cells_(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)),
      in_table_(cells_ <= cached_cells),
      labelx_(upper_limits(dx, nx)),
      labely_(upper_limits(dy, ny)),
      listed_limit_(std::min(cells_ / 4, std::size_t{1} << 22)) {
    // Only the memory written to is taken from the system; growing would copy the list.
    if (!in_table_) listed_.reserve(listed_limit_);
}

void FrequencyGrid::FreeCounts::operator()(std::int32_t* counts) const { std::free(counts); }

void FrequencyGrid::clear() {
    pending_count_ = 0;
    listed_.clear();
    sorted_ = false;
    if (zero_) return;  // a sample without pairs in the grid leaves nothing to clear
    if (in_table_) std::fill_n(freq_.get(), cells_, 0);
    zero_ = true;
}

void FrequencyGrid::count_in_table() {
    in_table_ = true;
    for (const std::uint32_t cell : listed_) ++freq_[(cell >> 14) * static_cast<std::size_t>(nx_) + (cell & 0x3fff)];
    // The list's memory goes back: the table is used from here on.
    std::vector<std::uint32_t>().swap(listed_);
    std::vector<std::uint16_t>().swap(listed_x_);
}

void FrequencyGrid::sort_listed() const {
    row_start_.assign(static_cast<std::size_t>(ny_) + 1, 0);
    for (const std::uint32_t cell : listed_) ++row_start_[(cell >> 14) + 1];
    for (std::size_t j = 1; j < row_start_.size(); ++j) row_start_[j] += row_start_[j - 1];
    // A counting sort into a copy of the X classes: sorting in place (each cell swapped to its
    // row) waits on every swap, and took ten times as long for a million pairs.
    listed_x_.resize(listed_.size());
    std::vector<std::uint32_t> next(row_start_.begin(), row_start_.end() - 1);
    for (const std::uint32_t cell : listed_) listed_x_[next[cell >> 14]++] = static_cast<std::uint16_t>(cell & 0x3fff);
    sorted_ = true;
}

void FrequencyGrid::add_pending() const {
    // The pending cells are the pending_count_ slots before next_slot_.
    for (std::size_t k = 1; k <= pending_count_; ++k) ++freq_[pending_[(next_slot_ + delay - k) % delay]];
    pending_count_ = 0;
}

std::span<const std::int32_t> FrequencyGrid::row(std::int32_t j) const {
    const auto nx = static_cast<std::size_t>(nx_);
    if (in_table_) {
        add_pending();
        return {freq_.get() + static_cast<std::size_t>(j - 1) * nx, nx};
    }
    // The row handed out is zero but for the cells of the row handed out before it: only those
    // are set to 0 again (by the listing they were counted from, which sort_listed replaces), so
    // that a grid of 5000 by 5000 does not fill 100 MB with zeros a row at a time.
    if (row_.size() != nx) {
        row_.assign(nx, 0);
    } else if (filled_row_ != no_row) {
        for (std::uint32_t k = row_start_[filled_row_]; k < row_start_[filled_row_ + 1]; ++k) row_[listed_x_[k]] = 0;
    }
    filled_row_ = no_row;
    if (!sorted_) sort_listed();
    if (!listed_.empty()) {
        const auto row = static_cast<std::size_t>(j - 1);
        for (std::uint32_t k = row_start_[row]; k < row_start_[row + 1]; ++k) ++row_[listed_x_[k]];
        filled_row_ = row;
    }
    return row_;
}

}  // namespace gridder
