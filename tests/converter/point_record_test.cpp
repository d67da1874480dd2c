// The values of a point record: which cell, which variant, and each computation's single rounding.
#include "point_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "midpoint_profile.h"

namespace {

using converter::Options;
using converter::point_values;
using converter::PointValues;
using convtest::grid_16x14;
using convtest::grid_27x14;
using convtest::MidpointProfile;

Options scaling(std::int32_t ans, float zmax = 5.0f) {
    Options options;
    options.ans = ans;
    options.bans = 1;
    options.zmax = zmax;
    options.tab = ",";
    return options;
}

// The quotient of two single-precision values rounded once to single precision, worked out in
// double: a double quotient carries more than twice the bits of a float, so rounding it to a
// float again gives the correctly rounded single quotient.
constexpr float single_quotient(float numerator, float denominator) {
    return static_cast<float>(static_cast<double>(numerator) / static_cast<double>(denominator));
}

// Counts numbered in reading order, f(i, j) = (i - 1) * ncol + j - 1, so a record shows which
// count it took.
std::vector<float> numbered_counts(const MidpointProfile& grid) {
    std::vector<float> f(static_cast<std::size_t>(grid.profile().ncell()));
    for (std::size_t k = 0; k < f.size(); ++k) f[k] = static_cast<float>(k);
    return f;
}

TEST(PointValues, CellNumberGivesRowFastestThenPosition) {
    struct Case {
        const MidpointProfile& grid;
        std::int32_t n;
        float x, y, count;  // X from y(j), Y from x(i), F the count f(i, j)
    };
    const Case cases[] = {
        {grid_27x14(), 1, 0.5f, 1.0f, 0.0f},        // (1, 1)
        {grid_27x14(), 27, 0.5f, 53.0f, 364.0f},    // (27, 1): f(27, 1) is the 26 * 14th count
        {grid_27x14(), 28, 1.5f, 1.0f, 1.0f},       // (1, 2)
        {grid_27x14(), 378, 13.5f, 53.0f, 377.0f},  // (27, 14)
        {grid_16x14(), 16, 25.0f, 1550.0f, 210.0f}, // (16, 1)
        {grid_16x14(), 17, 75.0f, 50.0f, 1.0f},     // (1, 2)
        {grid_16x14(), 224, 675.0f, 1550.0f, 223.0f},
    };
    for (const Case& c : cases) {
        const std::vector<float> f = numbered_counts(c.grid);
        const PointValues v = point_values(c.grid.profile(), c.n, f, 1000.0f, 2.5f, scaling(3));
        EXPECT_EQ(v.x, c.x) << "cell " << c.n;
        EXPECT_EQ(v.y, c.y) << "cell " << c.n;
        EXPECT_EQ(v.z, -2.5f) << "cell " << c.n;
        EXPECT_EQ(v.f, c.count) << "cell " << c.n;
    }
}

TEST(PointValues, TheThreeVariants) {
    // Cell 28, (1, 2), with 12 of 60 specimens, of a sample of age 2.5 with zmax 5.
    std::vector<float> f(378, 0.0f);
    f[1] = 12.0f;
    struct Case {
        std::int32_t ans;
        PointValues expected;
    };
    const Case cases[] = {
        {1, {single_quotient(1.5f, 13.5f), single_quotient(1.0f, 53.0f), -0.5f, 20.0f}},
        {2, {1.5f, 1.0f, -2.5f, 20.0f}},
        {3, {1.5f, 1.0f, -2.5f, 12.0f}},
    };
    for (const Case& c : cases) {
        const PointValues v = point_values(grid_27x14().profile(), 28, f, 60.0f, 2.5f, scaling(c.ans));
        EXPECT_EQ(v.x, c.expected.x) << "option " << c.ans;
        EXPECT_EQ(v.y, c.expected.y) << "option " << c.ans;
        EXPECT_EQ(v.z, c.expected.z) << "option " << c.ans;
        EXPECT_EQ(v.f, c.expected.f) << "option " << c.ans;
    }
}

TEST(PointValues, ScaledCentresAreSingleQuotientsByTheLastCentre) {
    for (const MidpointProfile* grid : {&grid_27x14(), &grid_16x14()}) {
        const converter::Profile& p = grid->profile();
        const std::vector<float> f = numbered_counts(*grid);
        const float ylast = grid->y(p.ncol);
        const float xlast = grid->x(p.nrow);
        int reciprocal_differs = 0;
        for (std::int32_t n = 1; n <= p.ncell(); ++n) {
            const std::int32_t i = (n - 1) % p.nrow + 1;
            const std::int32_t j = (n - 1) / p.nrow + 1;
            const PointValues v = point_values(p, n, f, 1.0f, 1.0f, scaling(1));
            EXPECT_EQ(v.x, single_quotient(grid->y(j), ylast)) << "cell " << n << " of " << p.nrow << " rows";
            EXPECT_EQ(v.y, single_quotient(grid->x(i), xlast)) << "cell " << n << " of " << p.nrow << " rows";
            if (grid->y(j) * (1.0f / ylast) != v.x || grid->x(i) * (1.0f / xlast) != v.y) ++reciprocal_differs;
        }
        // Some cells tell a product with the reciprocal from the quotient, so the check can fail.
        EXPECT_GT(reciprocal_differs, 0) << p.nrow << " rows";
    }
}

TEST(PointValues, ZIsMinusTheAgeOverZmaxOrMinusTheAge) {
    const std::vector<float> f(378, 1.0f);
    struct Case {
        std::int32_t ans;
        float age, zmax, z;
    };
    const Case cases[] = {
        {1, 2.5f, 5.0f, -0.5f},
        {1, 5.0f, 5.0f, -1.0f},
        {1, 0.041f, 0.4f, single_quotient(-0.041f, 0.4f)},  // -0.1024999, " -0.102"
        {2, 0.041f, 0.4f, -0.041f},
        {3, 123.456f, 0.4f, -123.456f},
    };
    for (const Case& c : cases) {
        const PointValues v = point_values(grid_27x14().profile(), 1, f, 378.0f, c.age, scaling(c.ans, c.zmax));
        EXPECT_EQ(v.z, c.z) << "option " << c.ans << ", age " << c.age << ", zmax " << c.zmax;
    }
}

// The age times the reciprocal of zmax rounds to another value than the quotient of the table.
static_assert(-(0.041f * (1.0f / 0.4f)) != single_quotient(-0.041f, 0.4f));

TEST(PointValues, FrequencyIsTheCountTimes100ThenDividedByNspec) {
    struct Case {
        float count, nspec, percent;
    };
    const Case cases[] = {
        {57.0f, 96.0f, 59.375f},  // 5700 / 96, exact; 57 * (100 / 96) would be 59.3749962
        {47.0f, 160.0f, 29.375f},  // 4700 / 160, exact; (47 / 160) * 100 would be 29.3749981
        {12.0f, 60.0f, 20.0f},
        {0.0f, 60.0f, 0.0f},
        {3.0f, 7.0f, single_quotient(300.0f, 7.0f)},
        {96.0f, 96.0f, 100.0f},
    };
    for (const std::int32_t ans : {1, 2}) {
        for (const Case& c : cases) {
            const std::vector<float> f(378, c.count);
            const PointValues v = point_values(grid_27x14().profile(), 1, f, c.nspec, 1.0f, scaling(ans));
            EXPECT_EQ(v.f, c.percent) << "option " << ans << ": " << c.count << " of " << c.nspec;
        }
    }
}

// Either other order rounds differently, so the first two cases of the table tell the orders apart.
static_assert(57.0f * (100.0f / 96.0f) != 59.375f && 57.0f * 100.0f / 96.0f == 59.375f);
static_assert((47.0f / 160.0f) * 100.0f != 29.375f && 47.0f * 100.0f / 160.0f == 29.375f);

TEST(PointValues, RawCountUnderOption3AndNoFrequencyWithoutCounts) {
    const std::vector<float> f(378, 1000.0f);
    EXPECT_EQ(point_values(grid_27x14().profile(), 5, f, 60.0f, 1.0f, scaling(3)).f, 1000.0f);
    // A grid without any count: the frequencies of options 1 and 2 are written as 0.
    const std::vector<float> zeros(378, 0.0f);
    for (const std::int32_t ans : {1, 2}) {
        EXPECT_EQ(point_values(grid_27x14().profile(), 5, zeros, 0.0f, 1.0f, scaling(ans)).f, 0.0f) << ans;
    }
}

}  // namespace
