// The class-bound rule: one table of widths and values on and around bounds for every caller.
#include "rules/class_bound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "frequency_grid.h"

namespace {

using rules::class_of;
using rules::classes_to_cover;

// Widths exact in binary and widths that are not (0.1, 0.8, 4.3), values on a bound k * width,
// one float below and one above it: the class a researcher's printed bounds give is the class
// above a value on its lower bound.
struct BoundCase {
    float value, width;
    std::int32_t n;
    std::int32_t cls;  // from 0; -1 outside the grid
};
const BoundCase bound_cases[] = {
    {0.0f, 1.0f, 14, 0},         {-0.0f, 1.0f, 14, 0},        {0.99999994f, 1.0f, 14, 0},
    {1.0f, 1.0f, 14, 1},         {13.999999f, 1.0f, 14, 13},  {14.0f, 1.0f, 14, -1},
    {-1e-30f, 1.0f, 14, -1},     {53.0f, 2.0f, 27, 26},       {54.0f, 2.0f, 27, -1},
    // The floats of 0.7 and 0.1: 0.699999988 lies below 7 times 0.100000001 (class 6), though
    // 0.7f / 0.1f in single precision is 7; 0.300000012 lies above 3 times it (class 3).
    {0.7f, 0.1f, 10, 6},         {0.3f, 0.1f, 10, 3},         {2.4f, 0.8f, 14, 3},
    {3.2f, 0.8f, 14, 4},         {4.3f, 4.3f, 14, 1},
    // 60.2f is 60.2000008, below 14 times 4.3f (60.2000027): the last class, not beyond the grid.
    {60.2f, 4.3f, 14, 13},
    {1550.0f, 100.0f, 16, 15},   {1600.0f, 100.0f, 16, -1},   {675.0f, 50.0f, 14, 13},
    {std::numeric_limits<float>::infinity(), 1.0f, 14, -1},
    {std::numeric_limits<float>::quiet_NaN(), 1.0f, 14, -1},
    {std::numeric_limits<float>::denorm_min(), 1.0f, 14, 0},
};

TEST(ClassBound, EveryCallerGivesTheSameClassOnAndAroundBounds) {
    for (const BoundCase& c : bound_cases) {
        EXPECT_EQ(class_of(c.value, c.width, c.n), c.cls) << c.value << " in classes of " << c.width;
        // The gridder counts with its own fast path; it must land in the same class.
        EXPECT_EQ(gridder::ClassAxis(c.width, c.n).class_of(c.value), c.cls) << c.value << " / " << c.width;
        // Covering: a value in class k is covered by k + 1 classes and not by k.
        if (c.cls >= 0) {
            EXPECT_TRUE(rules::below_classes(c.value, c.width, c.cls + 1)) << c.value;
            EXPECT_FALSE(rules::below_classes(c.value, c.width, c.cls)) << c.value;
        }
    }
}

TEST(ClassBound, TheFastPathAgreesAroundEveryBound) {
    for (const float width : {0.1f, 0.8f, 1.0f, 1.4f, 4.3f, 50.0f, 0.3f}) {
        for (int k = 0; k <= 10000; k += 13) {
            const float bound = static_cast<float>(static_cast<double>(k) * width);
            for (const float value : {bound, std::nextafter(bound, 0.0f), std::nextafter(bound, 1e30f)}) {
                EXPECT_EQ(gridder::ClassAxis(width, 10000).class_of(value), class_of(value, width, 10000))
                    << value << " " << width;
            }
        }
    }
}

TEST(ClassBound, ClassesToCoverAValueReachAboveIt) {
    EXPECT_EQ(classes_to_cover(12.96f, 1), 13);
    EXPECT_EQ(classes_to_cover(13, 1), 14);  // a value on a bound belongs to the class above it
    EXPECT_EQ(classes_to_cover(0, 2), 1);
    EXPECT_EQ(classes_to_cover(53.53f, 2), 27);
    EXPECT_EQ(classes_to_cover(0.7f, 0.1f), 7);  // 0.7 lies below 7 times 0.1 (both as read)
    EXPECT_EQ(classes_to_cover(-1, 1), std::nullopt);
    EXPECT_EQ(classes_to_cover(3e38f, 1e-30f), std::nullopt);
    // Beyond the grid's 10000 classes, where the grid's own class_of is not defined.
    EXPECT_EQ(classes_to_cover(20000.5f, 1), 20001);
    EXPECT_EQ(classes_to_cover(1e7f, 0.5f), 20000001);
}

TEST(ClassBound, ClassesToCoverAgreeWithTheGridsClassOfWithinTheGrid) {
    // The smallest k with value < k * width is one more than the value's class among 10000.
    for (const float width : {0.1f, 0.8f, 1.0f, 1.4f, 4.3f, 50.0f}) {
        for (int k = 0; k < 9999; k += 7) {
            for (const float value :
                 {static_cast<float>(k) * width, std::nextafter(static_cast<float>(k) * width, 0.0f)}) {
                const std::int32_t cls = gridder::ClassAxis(width, 10000).class_of(value);
                if (cls < 0) continue;
                EXPECT_EQ(classes_to_cover(value, width), cls + 1) << value << " " << width;
            }
        }
    }
}

}  // namespace
