// The frequency grid of one sample: counts of X,Y pairs in half-open classes from 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "class_axis.h"
#include "recordio/typed_decimal.h"

namespace gridder {

class FrequencyGrid {
public:
    // The counts are set up zero-filled once for the run; the class labels depend only on the
    // widths and counts, so they are set here once as well.
    FrequencyGrid(float dx, float dy, std::int32_t nx, std::int32_t ny);

    // Sets every count to 0 before the next sample.
    void clear();
    // Adds the pair to the cell of its X class and Y class; a pair outside the grid
    // (negative values included) is not counted. A grid far larger than the caches keeps the
    // cells of its pairs in a list while they are few, and counts them row by row when a row
    // is read; with more of them, the count itself is added a few pairs later (before any count
    // is read), when its memory has been fetched. Either way a large grid costs about as little
    // a pair as a small one.
    void count(float x, float y);
    // The same for a pair as typed: the same cell as count(x.to_float(), y.to_float()), most
    // often found from the digits without the float.
    void count(recordio::TypedDecimal x, recordio::TypedDecimal y);

    float dx() const { return dx_; }
    float dy() const { return dy_; }
    std::int32_t nx() const { return nx_; }
    std::int32_t ny() const { return ny_; }
    // The counts of Y class j (1-based) over the X classes 1 .. nx, every pair counted so far
    // included; valid until the next count, clear or row.
    std::span<const std::int32_t> row(std::int32_t j) const;
    // The upper limits of X class i and Y class j (1-based).
    float labelx(std::int32_t i) const { return labelx_[static_cast<std::size_t>(i - 1)]; }
    float labely(std::int32_t j) const { return labely_[static_cast<std::size_t>(j - 1)]; }

private:
    // Adds a pair of classes found (each -1 when outside the grid).
    void count_classes(std::int32_t i, std::int32_t j);

    // Adds the counts of the cells still pending. Reading a count is logically const: the
    // pending pairs are counted already, only not yet added.
    void add_pending() const;
    // From the list of cells to the table of counts, once the list is full.
    void count_in_table();
    // Sorts the listed cells by row, for row().
    void sort_listed() const;

    float dx_, dy_;
    std::int32_t nx_, ny_;
    ClassAxis x_axis_, y_axis_;
    // The counts, Y class major: one Y class's counts are contiguous. They come zero-filled from
    // the system (calloc), so a grid of 10000 by 10000 costs memory only where it is used. A grid
    // larger than the caches leaves its table untouched until its list of cells is full: the
    // first touch of every page of a large table (a page fault and the system's zero-fill each)
    // costs more than counting a million pairs. The table is had at the start all the same, so
    // that a grid too large for the memory fails before any file is made.
    struct FreeCounts {
        void operator()(std::int32_t* counts) const;
    };
    std::unique_ptr<std::int32_t[], FreeCounts> freq_;
    std::size_t cells_;
    bool in_table_;  // counted in the table (else listed)
    bool zero_ = true;  // no pair has been counted since the counts were last all 0
    std::vector<float> labelx_, labely_;
    // The cells of the last pairs counted, whose memory is being fetched, in a ring.
    static constexpr std::size_t delay = 16;
    // Grids up to this many cells (1 MiB of counts) fit the caches: their counts are added at once.
    static constexpr std::size_t cached_cells = std::size_t{1} << 18;
    // The listed cells, (Y class << 14) | X class, in the order counted; at most listed_limit_
    // of them, so that the list and its sorted copy take at most 24 MiB and less than half the
    // table. Sorted by row when a row is read (logically const, as adding the pending
    // counts): the X classes of row j (0-based) are listed_x_[row_start_[j] .. row_start_[j+1]).
    std::vector<std::uint32_t> listed_;
    std::size_t listed_limit_;
    mutable bool sorted_ = true;
    mutable std::vector<std::uint16_t> listed_x_;
    mutable std::vector<std::uint32_t> row_start_;
    mutable std::vector<std::int32_t> row_;  // the row handed out
    // The row (0-based) whose listed cells row_ holds, or none: the others of row_ are 0.
    static constexpr std::size_t no_row = static_cast<std::size_t>(-1);
    mutable std::size_t filled_row_ = no_row;
    mutable std::size_t pending_[delay] = {};
    mutable std::size_t pending_count_ = 0;
    std::size_t next_slot_ = 0;
};

// Inline where the pairs are read: a call a pair costs as much as the search.
[[gnu::always_inline]] inline void FrequencyGrid::count(float x, float y) {
    // Both searches before the test, so that they can run side by side.
    count_classes(x_axis_.class_of(x), y_axis_.class_of(y));
}

[[gnu::always_inline]] inline void FrequencyGrid::count(recordio::TypedDecimal x, recordio::TypedDecimal y) {
    count_classes(x_axis_.class_of(x), y_axis_.class_of(y));
}

[[gnu::always_inline]] inline void FrequencyGrid::count_classes(std::int32_t i, std::int32_t j) {
    if (i < 0 || j < 0) return;
    zero_ = false;
    const std::size_t cell = static_cast<std::size_t>(j) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(i);
    // A grid that fits the caches is counted at once.
    if (cells_ <= cached_cells) {
        ++freq_[cell];
        return;
    }
    if (!in_table_) {
        if (listed_.size() < listed_limit_) {
            listed_.push_back(static_cast<std::uint32_t>(j) << 14 | static_cast<std::uint32_t>(i));
            sorted_ = false;
            return;
        }
        count_in_table();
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

}  // namespace gridder
