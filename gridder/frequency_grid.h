// The frequency grid of one sample: counts of X,Y pairs in half-open classes from 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "rules/class_bound.h"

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

    // rules::class_of by the counting's own fast path (a quotient first, then the exact bound
    // test of rules::below_classes): the same class for every value. The width is finite and
    // above 0, n from 1 to 10000.
    static std::int32_t class_of(float value, float width, std::int32_t n);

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
    // The classes of one direction, with the reciprocal of the width computed once.
    struct Axis {
        Axis(float class_width, std::int32_t classes);
        std::int32_t class_of(float value) const;

        double width;
        double fixed_reciprocal;  // 2^32 / width
        double fixed_beyond;      // (n + 1) * 2^32: a quotient this large is outside the grid whatever its error
        std::int32_t n;
    };

    // Adds the counts of the cells still pending. Reading a count is logically const: the
    // pending pairs are counted already, only not yet added.
    void add_pending() const;
    // From the list of cells to the table of counts, once the list is full.
    void count_in_table();
    // Sorts the listed cells by row, for row().
    void sort_listed() const;

    float dx_, dy_;
    std::int32_t nx_, ny_;
    Axis x_axis_, y_axis_;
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

// The quotient q = v * (1 / w) has a relative error of at most about two units in the last
// place of a double. A value off a bound lies at least 1 / (10001 * 2^24) of itself away from
// it, since v is a float and k * w a multiple of the width's last place, so there q falls on
// the bound's side that v is on. Only a value exactly on a bound can give a q that falls short,
// and then the exact comparison with the bound decides. The bounds k * w are exact in double
// (k has at most 14 bits, w 24, and no product leaves the range of double). A single
// precision quotient would not do: 0.7 / 0.1 gives class 8, the bounds give class 7.
//
// q is taken in fixed point, 2^32 to a width, so that the class is its top bits: below n + 1
// classes q's error is under 10001 * 2^-51 of a width, less than one unit of 2^-32, and the
// truncation loses less than one more. A q within two units of a whole number k may be a value
// on the bound k * w, or either side of it: only there does the exact test run, and nowhere
// else does the cell wait for it.
inline std::int32_t FrequencyGrid::Axis::class_of(float value) const {
    const double v = value;
    if (!(v >= 0.0)) return -1;  // negative, or NaN
    const double q = v * fixed_reciprocal;
    if (!(q < fixed_beyond)) return -1;  // beyond the grid whatever the error, or infinite
    const auto fixed = static_cast<std::uint64_t>(static_cast<std::int64_t>(q));
    auto k = static_cast<std::int32_t>(fixed >> 32);
    if (static_cast<std::uint32_t>(fixed + 2) < 4) {
        const auto bound = static_cast<std::int32_t>((fixed + 2) >> 32);
        k = rules::below_classes(v, width, bound) ? bound - 1 : bound;
    }
    return k < n ? k : -1;
}

// Inline where the pairs are read: a call a pair costs as much as the search.
inline void FrequencyGrid::count(float x, float y) {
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
