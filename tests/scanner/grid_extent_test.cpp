// Which pairs the grid counts, at its edges and at xybinner's class ends, and the limits that cover a value.
#include "grid_extent.h"

#include "frequency_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using scanner::GridExtent;

TEST(GridExtent, EdgesCountFromZeroUpToButNotIncludingTheLimits) {
    const GridExtent grid = GridExtent::edges(14, 54);
    EXPECT_TRUE(grid.counts(0, 0));
    EXPECT_TRUE(grid.counts(-0.0f, 53.99f));
    EXPECT_TRUE(grid.counts(13.99f, 0));
    EXPECT_FALSE(grid.counts(14, 1));      // at the limit
    EXPECT_FALSE(grid.counts(1, 54));
    EXPECT_FALSE(grid.counts(-0.5f, 1));   // negative
    EXPECT_FALSE(grid.counts(1, -0.01f));
    EXPECT_FALSE(grid.counts(INFINITY, 1));
    EXPECT_FALSE(grid.has_classes());
}

TEST(GridExtent, ClassesEndWhereXybinnersClassesEnd) {
    std::string refused;
    // 13.6 / 1 rounds to 14 classes: the grid reaches 14, beyond the limit typed.
    const auto rounded_up = GridExtent::classes(13.6f, 54, 1, 2, refused);
    ASSERT_TRUE(rounded_up);
    EXPECT_EQ(rounded_up->nx(), 14);
    EXPECT_EQ(rounded_up->ny(), 27);
    EXPECT_TRUE(rounded_up->counts(13.8f, 1));
    EXPECT_FALSE(rounded_up->counts(14, 1));
    // 14.4 / 1 rounds to 14 as well: 14.2 is then outside although below the limit typed.
    const auto rounded_down = GridExtent::classes(14.4f, 54, 1, 2, refused);
    ASSERT_TRUE(rounded_down);
    EXPECT_FALSE(rounded_down->counts(14.2f, 1));
    // Ten classes of 0.1 (just above 0.1 in single precision) end just above 1, so 1 is in
    // the last class; with the limit 1 as the edge, 1 is outside.
    const auto tenths = GridExtent::classes(1, 1, 0.1f, 0.1f, refused);
    ASSERT_TRUE(tenths);
    EXPECT_EQ(tenths->nx(), 10);
    EXPECT_TRUE(tenths->counts(1, 1));
    EXPECT_FALSE(GridExtent::edges(1, 1).counts(1, 1));
}

TEST(GridExtent, RefusesWhatXybinnerRefuses) {
    const struct {
        float xmax, ymax, dx, dy;
        const char* reason;
    } cases[] = {
        {14, 54, 0, 2, "DX and DY must be greater than 0"},
        {14, 54, 1, -2, "DX and DY must be greater than 0"},
        {0.4f, 54, 1, 2, "Xmax/DX and Ymax/DY must each give 1 to 10000 intervals"},    // 0 classes
        {10000.5f, 54, 1, 2, "Xmax/DX and Ymax/DY must each give 1 to 10000 intervals"},  // 10001
    };
    for (const auto& c : cases) {
        std::string refused;
        EXPECT_FALSE(GridExtent::classes(c.xmax, c.ymax, c.dx, c.dy, refused)) << c.xmax << " " << c.dx;
        EXPECT_EQ(refused, c.reason);
    }
    std::string refused;
    EXPECT_TRUE(GridExtent::classes(10000.4f, 54, 1, 2, refused));
}

}  // namespace
