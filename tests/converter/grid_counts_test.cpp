// A grid file read as nrow rows of ncol counts, and the counts' total in single precision.
#include "grid_counts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midpoint_profile.h"
#include "recordio/statements.h"
#include "test_support.h"

namespace {

using converter::count_total;
using converter::read_grid;

class GridCounts : public rtest::RuntimeTest {};

TEST(CountTotal, SingleAdditionsInReadingOrder) {
    struct Case {
        std::vector<float> f;
        float nspec;
    };
    const Case cases[] = {
        {{}, 0.0f},
        {{1, 2, 3, 0}, 6.0f},
        {{0.5f, 0.25f}, 0.75f},
        // The first two make 2^24. Then 2^24 + 1 lies halfway between 2^24 and 2^24 + 2, the
        // next two floats, and rounds to the even 2^24: every 1 that follows is lost. In any
        // other order, or summed wider, the ones count (2^24 + 4 or 2^24 + 5).
        {{96469, 8000000, 8680747, 1, 1, 1, 1, 1}, 16777216.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(count_total(c.f), c.nspec) << c.f.size() << " counts";
}

TEST_F(GridCounts, RowsAreReadOneReadEach) {
    // 3 rows of 2: a row may run over several lines, values after the second of a READ's last
    // line are lost, an empty value reads as 0, and lines after the third row are never read.
    const convtest::MidpointProfile grid(3, 2, 2.0f, 1.0f);
    rtest::write_file("grid.txt", "1 2 99\n3\n4\n5,,\n6 7\nnot a count\n");
    std::vector<float> f(6, -1.0f);
    recordio::open(15, "grid.txt", recordio::Status::old_file);
    read_grid(15, grid.profile(), f);
    recordio::close(15);
    EXPECT_EQ(f, (std::vector<float>{1, 2, 3, 4, 5, 0}));
}

}  // namespace
