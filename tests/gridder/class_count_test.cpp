// The class counts derived from the limits and widths typed at the console.
#include "class_count.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Case {
    float limit, width;
    std::int32_t expected;
};

TEST(ClassCount, RoundsTheSinglePrecisionQuotientHalvesAwayFromZero) {
    const Case cases[] = {
        {14, 1, 14},    {13.6f, 1, 14}, {14.5f, 1, 15}, {14.4f, 1, 14}, {54, 2, 27},
        {1, 0.3f, 3},   {700, 50, 14},  {1600, 100, 16},
        {1, 0.4f, 3},   // 2.4999999627 in double, exactly 2.5 once rounded to single precision
        {0.2f, 1, 0},   {-14.5f, 1, -15}, {-0.2f, 1, 0},
    };
    for (const Case& c : cases) {
        const auto n = gridder::class_count(c.limit, c.width);
        ASSERT_TRUE(n.has_value()) << c.limit << " / " << c.width;
        EXPECT_EQ(*n, c.expected) << c.limit << " / " << c.width;
    }
}

TEST(ClassCount, JustBelowAHalfRoundsDown) {
    // t just below 0.5: t + 0.5 formed in double stays below 1.
    const float t = std::nextafter(0.5f, 0.0f);
    EXPECT_EQ(gridder::class_count(t, 1), 0);
}

TEST(ClassCount, QuotientsThatNoIntegerHoldsAreEmpty) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(gridder::class_count(1, 0).has_value());
    EXPECT_FALSE(gridder::class_count(inf, 1).has_value());
    EXPECT_FALSE(gridder::class_count(std::numeric_limits<float>::quiet_NaN(), 1).has_value());
    EXPECT_FALSE(gridder::class_count(1e30f, 1).has_value());
}

}  // namespace
