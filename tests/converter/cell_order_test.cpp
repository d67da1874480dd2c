// The cell order of the point files: rows 1 .. nrow at position 1, then at position 2, ...
#include "cell_order.h"

#include <gtest/gtest.h>

namespace {

using converter::moa;
using converter::mob;

TEST(CellOrder, CellsOfBothBuilds) {
    struct Case {
        std::int32_t nrow, m, row, position;
    };
    // The cases sit at the edges: cell 27 ends position 1 of the 27-row grid, cell 28 starts
    // position 2, and 378 = 27 * 14 is the last.
    const Case cases[] = {
        {27, 1, 1, 1}, {27, 27, 27, 1}, {27, 28, 1, 2}, {27, 378, 27, 14},
        {16, 16, 16, 1}, {16, 17, 1, 2}, {16, 224, 16, 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moa(c.m, c.nrow), c.row) << "cell " << c.m;
        EXPECT_EQ(mob(c.m, c.nrow), c.position) << "cell " << c.m;
    }
}

TEST(CellOrder, RowRunsFastestOverTheWholeGrid) {
    // With one row, every cell is row 1 and its position equals m.
    for (const std::int32_t nrow : {27, 16, 1}) {
        for (std::int32_t m = 1; m <= nrow * 14; ++m) {
            EXPECT_EQ(moa(m, nrow), (m - 1) % nrow + 1);
            EXPECT_EQ(mob(m, nrow), (m - 1) / nrow + 1);
        }
    }
}

}  // namespace
