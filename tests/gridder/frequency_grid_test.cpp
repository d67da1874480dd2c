// The cell of a pair, found directly, against the exact comparisons of every class bound.
#include "frequency_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using gridder::ClassAxis;
using gridder::FrequencyGrid;

// The definition: class i holds (i-1)*w <= v < i*w, the bounds exact products in double.
std::int32_t brute_force_class(float value, float width, std::int32_t n) {
    const double v = value;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (static_cast<double>(i - 1) * width <= v && v < static_cast<double>(i) * width) return i - 1;
    }
    return -1;
}

TEST(FrequencyGrid, ClassOfAgreesWithTheBoundsAtAndNextToEveryBoundary) {
    const float widths[] = {0.1f, 0.3f, 0.4f, 1.0f, 2.0f, 50.0f, 100.0f, 0.7f, 3.3f};
    const std::int32_t n = 60;
    for (const float w : widths) {
        for (std::int32_t k = 0; k <= n + 1; ++k) {
            // The bound itself, rounded to single precision both ways, and its neighbours.
            const double bound = static_cast<double>(k) * w;
            const float nearest = static_cast<float>(bound);
            std::vector<float> values = {nearest, std::nextafter(nearest, 0.0f), std::nextafter(nearest, 1e9f)};
            const float below = std::nextafter(values[1], 0.0f);
            const float above = std::nextafter(values[2], 1e9f);
            values.push_back(below);
            values.push_back(above);
            values.push_back(static_cast<float>(static_cast<double>(k) + 0.5) * w);
            for (const float v : values) {
                EXPECT_EQ(ClassAxis(w, n).class_of(v), brute_force_class(v, w, n))
                    << "value " << v << " width " << w;
            }
        }
    }
}

TEST(FrequencyGrid, TenthsBoundsAndValuesOffTheGridFallInTheirClassesOrNone) {
    // 0.7 is read as just below 0.7, which lies below 7 times the width 0.1 (just above 0.1).
    EXPECT_EQ(ClassAxis(0.1f, 10).class_of(0.7f), 6);
    EXPECT_EQ(ClassAxis(0.1f, 10).class_of(0.3f), 3);
    EXPECT_EQ(ClassAxis(1, 14).class_of(13.8f), 13);
    EXPECT_EQ(ClassAxis(1, 14).class_of(14), -1);
    EXPECT_EQ(ClassAxis(1, 14).class_of(-0.5f), -1);
    EXPECT_EQ(ClassAxis(1, 14).class_of(-0.0f), 0);
    EXPECT_EQ(ClassAxis(1, 14).class_of(std::numeric_limits<float>::quiet_NaN()), -1);
    EXPECT_EQ(ClassAxis(1, 14).class_of(std::numeric_limits<float>::infinity()), -1);
    EXPECT_EQ(ClassAxis(0.1f, 10000).class_of(3e38f), -1);
}

// True when k is the class that the bounds give: k*w <= v < (k+1)*w with 0 <= k < n, or -1
// for a value outside [0, n*w), NaN included. The classes cover [0, n*w) without overlap.
bool is_class_by_the_bounds(float value, float width, std::int32_t n, std::int32_t k) {
    const double v = value;
    const double w = width;
    if (k == -1) return !(v >= 0.0 && v < static_cast<double>(n) * w);
    return k >= 0 && k < n && static_cast<double>(k) * w <= v && v < static_cast<double>(k + 1) * w;
}

// Values at, just below and just above the bound k*w, in units in the last place of float.
std::vector<float> values_around(double bound) {
    const float nearest = static_cast<float>(bound);
    std::vector<float> values = {nearest};
    float down = nearest, up = nearest;
    for (int step = 0; step < 2; ++step) {
        down = std::nextafter(down, -std::numeric_limits<float>::infinity());
        up = std::nextafter(up, std::numeric_limits<float>::infinity());
        values.push_back(down);
        values.push_back(up);
    }
    return values;
}

// The quotient by a reciprocal is only close to v / w; the widths at the ends of single
// precision (denormals, the largest float) and the last of 10000 classes are where its error
// and the range of the bounds matter.
TEST(FrequencyGrid, ClassOfAgreesWithTheBoundsForWidthsOfEveryMagnitude) {
    const float widths[] = {
        std::numeric_limits<float>::denorm_min(),  3e-42f, std::numeric_limits<float>::min(),
        1e-30f, 1e-7f, 0.1f, 1.0f / 3.0f, 7.0f, 1e7f, 1e30f, std::numeric_limits<float>::max(),
    };
    const std::int32_t class_counts[] = {1, 2, 14, 9999, 10000};
    for (const float w : widths) {
        for (const std::int32_t n : class_counts) {
            for (const std::int32_t k : {0, 1, 2, n / 2, n - 1, n, n + 1}) {
                for (const float v : values_around(static_cast<double>(k) * w)) {
                    EXPECT_EQ(ClassAxis(w, n).class_of(v), brute_force_class(v, w, n))
                        << "value " << v << " width " << w << " classes " << n;
                }
            }
        }
    }
}

TEST(FrequencyGrid, ClassOfAgreesWithTheBoundsForRandomWidthsNextToRandomBounds) {
    std::mt19937 rng(20261220);
    // Widths of every binary exponent of single precision, denormals included.
    std::uniform_int_distribution<std::uint32_t> positive_finite_bits(1, 0x7f7fffffu);
    std::uniform_int_distribution<std::int32_t> classes(1, 10000);
    std::uniform_int_distribution<int> offset(-3, 3);
    for (int trial = 0; trial < 200000; ++trial) {
        const float w = std::bit_cast<float>(positive_finite_bits(rng));
        const std::int32_t n = classes(rng);
        const std::int32_t k = std::uniform_int_distribution<std::int32_t>(0, n + 1)(rng);
        float v = static_cast<float>(static_cast<double>(k) * w);
        for (int step = offset(rng); step != 0; step += step < 0 ? 1 : -1) {
            v = std::nextafter(v, step < 0 ? -std::numeric_limits<float>::infinity()
                                           : std::numeric_limits<float>::infinity());
        }
        const std::int32_t got = ClassAxis(w, n).class_of(v);
        ASSERT_TRUE(is_class_by_the_bounds(v, w, n, got))
            << "value " << v << " width " << w << " classes " << n << " gave " << got;
    }
}

TEST(FrequencyGrid, ClassOfValuesNextToZeroAndValuesThatAreNoNumbers) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value, width;
        std::int32_t expected;
    };
    const Case cases[] = {
        {-tiny, 1, -1},  {-tiny, tiny, -1}, {std::nextafter(0.0f, -1.0f), 0.1f, -1},
        {-0.0f, tiny, 0}, {tiny, 1, 0},      {tiny, tiny, 1},
        {5 * tiny, tiny, 5}, {std::numeric_limits<float>::min(), tiny, -1},  // 2^23 classes up
        {nan, 1, -1},     {-nan, 1, -1},     {nan, tiny, -1},
        {inf, 1, -1},     {-inf, 1, -1},     {inf, std::numeric_limits<float>::max(), -1},
        {std::numeric_limits<float>::max(), tiny, -1},
        {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassAxis(c.width, 10).class_of(c.value), c.expected)
            << "value " << c.value << " width " << c.width;
    }
}

TEST(FrequencyGrid, CountsPairsIntoCellsAndClearsForTheNextSample) {
    FrequencyGrid grid(1, 2, 3, 2);
    grid.count(0, 0);
    grid.count(0.999f, 1.999f);
    grid.count(1, 2);
    grid.count(3, 1);   // beyond the grid in X
    grid.count(1, -1);  // negative Y
    EXPECT_EQ(std::vector<std::int32_t>(grid.row(1).begin(), grid.row(1).end()), (std::vector<std::int32_t>{2, 0, 0}));
    EXPECT_EQ(std::vector<std::int32_t>(grid.row(2).begin(), grid.row(2).end()), (std::vector<std::int32_t>{0, 1, 0}));
    grid.clear();
    for (std::int32_t j = 1; j <= 2; ++j) {
        for (const std::int32_t c : grid.row(j)) EXPECT_EQ(c, 0);
    }
}

// A grid that fits the caches counts each pair at once; a larger one adds a count some pairs
// after its cell is found. Reading a row must see every pair either way, however many still
// wait, and clearing must drop the waiting ones with the rest.
TEST(FrequencyGrid, RowsShowEveryPairCountedSoFar) {
    const float dx = 0.1f, dy = 0.5f;
    for (const std::int32_t nx : {200, 2000}) {  // 6000 cells, and 60000 that do not fit
        const std::int32_t ny = nx == 200 ? 30 : 300;
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-1.0f, static_cast<float>(nx) * dx + 1.0f), y(-1.0f, 16.0f);
        FrequencyGrid grid(dx, dy, nx, ny);
        std::vector<std::int32_t> expected(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0);
        for (const int pairs : {0, 1, 15, 16, 17, 33, 1000}) {
            for (int k = 0; k < pairs; ++k) {
                const float px = x(rng), py = y(rng);
                grid.count(px, py);
                const std::int32_t i = brute_force_class(px, dx, nx), j = brute_force_class(py, dy, ny);
                if (i >= 0 && j >= 0) ++expected[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(i)];
            }
            for (std::int32_t j = 1; j <= ny; ++j) {
                const auto row = grid.row(j);
                const auto first = expected.begin() + static_cast<std::ptrdiff_t>(j - 1) * nx;
                ASSERT_TRUE(std::equal(row.begin(), row.end(), first, first + nx)) << nx << " classes, after " << pairs << " more pairs";
            }
        }
    }
}

TEST(FrequencyGrid, ManyPairsInOneCellAndClearingWhilePairsWait) {
    for (const std::int32_t nx : {2, 1000}) {  // 2 cells counted at once, 300000 added later
        FrequencyGrid grid(1, 1, nx, nx == 2 ? 1 : 300);
        for (int k = 0; k < 40; ++k) grid.count(1.5f, 0.5f);
        EXPECT_EQ(grid.row(1)[1], 40) << nx;
        for (int k = 0; k < 5; ++k) grid.count(0.5f, 0.5f);
        grid.clear();
        grid.count(1.5f, 0.5f);
        const auto row = grid.row(1);
        EXPECT_EQ(row[0], 0) << nx;
        EXPECT_EQ(row[1], 1) << nx;
        EXPECT_EQ(std::count(row.begin(), row.end(), 0), nx - 1) << nx;
    }
}

// A grid larger than the caches lists its pairs' cells up to a quarter of its cells, then
// moves them into its table and counts there. Rows read in any order, before and after the
// move, must hold every pair; a sample after a clear starts from zero in the table.
TEST(FrequencyGrid, ALargeGridCountsAlikeWhileListingAndAfterItsListIsFull) {
    const std::int32_t nx = 1000, ny = 300;  // 300000 cells: 75000 pairs listed at most
    const float dx = 0.25f, dy = 1.0f;
    std::mt19937 rng(11);
    // Most pairs on the grid, some off it; a few rows crowded.
    std::uniform_real_distribution<float> x(-2.0f, 252.0f), y(-2.0f, 302.0f);
    FrequencyGrid grid(dx, dy, nx, ny);
    std::vector<std::int32_t> expected(static_cast<std::size_t>(nx) * ny, 0);
    auto check = [&](const char* when) {
        for (const std::int32_t j : {ny, 1, 150, 2, ny - 1, 77}) {
            const auto row = grid.row(j);
            const auto first = expected.begin() + static_cast<std::ptrdiff_t>(j - 1) * nx;
            ASSERT_TRUE(std::equal(row.begin(), row.end(), first, first + nx)) << "row " << j << " " << when;
        }
    };
    std::int64_t counted = 0;
    for (const std::int64_t until : {1000, 74999, 75000, 75001, 200000}) {
        while (counted < until) {
            const float px = x(rng), py = counted % 5 == 0 ? 7.5f : y(rng);
            grid.count(px, py);
            const std::int32_t i = ClassAxis(dx, nx).class_of(px), j = ClassAxis(dy, ny).class_of(py);
            if (i >= 0 && j >= 0) {
                ++expected[static_cast<std::size_t>(j) * nx + static_cast<std::size_t>(i)];
                ++counted;
            }
        }
        check("after the pairs");
    }
    // The rows checked held pairs: the crowded one (Y class 8) in every cell, another in many.
    EXPECT_EQ(std::count(expected.begin() + 7 * nx, expected.begin() + 8 * nx, 0), 0);
    EXPECT_LT(std::count(expected.begin() + 76 * nx, expected.begin() + 77 * nx, 0), nx);
    grid.clear();
    std::fill(expected.begin(), expected.end(), 0);
    grid.count(0.1f, 0.5f);
    grid.count(249.9f, 299.5f);
    expected[0] = 1;
    expected.back() = 1;
    check("after the clear");
}

TEST(FrequencyGrid, CountsTheLastOfTenThousandClassesAndNothingBeyond) {
    FrequencyGrid grid(0.1f, 1, 10000, 1);
    // The grid ends at 10000 times the width, just above 1000, which rounds down to 1000 in
    // single precision: 1000 is still in the last class, the float after it is beyond.
    const double end = 10000.0 * static_cast<double>(0.1f);
    const float first_beyond = std::nextafter(1000.0f, 2000.0f);
    ASSERT_TRUE(1000.0 < end && first_beyond > end);
    grid.count(1000.0f, 0.5f);
    grid.count(first_beyond, 0.5f);
    grid.count(999.95f, std::numeric_limits<float>::quiet_NaN());
    const auto row = grid.row(1);
    EXPECT_EQ(row[9999], 1);
    EXPECT_EQ(std::count(row.begin(), row.end(), 0), 9999);
}

TEST(FrequencyGrid, LabelsAreExactProductsRoundedOnce) {
    FrequencyGrid grid(0.1f, 0.5f, 3, 2);
    EXPECT_EQ(grid.labelx(3), static_cast<float>(3.0 * static_cast<double>(0.1f)));
    EXPECT_EQ(grid.labely(2), 1.0f);
}

}  // namespace
