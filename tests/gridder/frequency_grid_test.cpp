// The cell of a pair, found directly, against the exact comparisons of every class bound.
#include "frequency_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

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
                EXPECT_EQ(FrequencyGrid::class_of(v, w, n), brute_force_class(v, w, n))
                    << "value " << v << " width " << w;
            }
        }
    }
}

TEST(FrequencyGrid, ValuesOfTheDescriptionFallInTheirClasses) {
    // 0.7 is read as just below 0.7, which lies below 7 times the width 0.1 (just above 0.1).
    EXPECT_EQ(FrequencyGrid::class_of(0.7f, 0.1f, 10), 6);
    EXPECT_EQ(FrequencyGrid::class_of(0.3f, 0.1f, 10), 3);
    EXPECT_EQ(FrequencyGrid::class_of(13.8f, 1, 14), 13);
    EXPECT_EQ(FrequencyGrid::class_of(14, 1, 14), -1);
    EXPECT_EQ(FrequencyGrid::class_of(-0.5f, 1, 14), -1);
    EXPECT_EQ(FrequencyGrid::class_of(-0.0f, 1, 14), 0);
    EXPECT_EQ(FrequencyGrid::class_of(std::numeric_limits<float>::quiet_NaN(), 1, 14), -1);
    EXPECT_EQ(FrequencyGrid::class_of(std::numeric_limits<float>::infinity(), 1, 14), -1);
    EXPECT_EQ(FrequencyGrid::class_of(3e38f, 0.1f, 10000), -1);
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

TEST(FrequencyGrid, LabelsAreExactProductsRoundedOnce) {
    FrequencyGrid grid(0.1f, 0.5f, 3, 2);
    EXPECT_EQ(grid.labelx(3), static_cast<float>(3.0 * static_cast<double>(0.1f)));
    EXPECT_EQ(grid.labely(2), 1.0f);
}

}  // namespace
