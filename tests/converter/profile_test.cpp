// A build's profile, compiled once for every build: its tables, its banner lines, and for the
// delivered programs the grid that their users' gridder settings make.
#include "build_profile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace {

using converter::profile;

TEST(Profile, TablesHaveOneCentrePerRowAndPosition) {
    EXPECT_GT(profile.nrow, 0);
    EXPECT_GT(profile.ncol, 0);
    EXPECT_EQ(profile.x.size(), static_cast<std::size_t>(profile.nrow));
    EXPECT_EQ(profile.y.size(), static_cast<std::size_t>(profile.ncol));
}

// Centre k is (k - 0.5) times the width of the classes, the first class starting at 0; the
// width is therefore twice the first centre.
void expect_midpoints(std::span<const float> centres, const char* table) {
    ASSERT_FALSE(centres.empty()) << table;
    const float width = 2.0f * centres.front();
    EXPECT_GT(width, 0.0f) << table;
    for (std::size_t k = 0; k < centres.size(); ++k) {
        EXPECT_EQ(centres[k], (static_cast<float>(k) + 0.5f) * width) << table << " entry " << k + 1;
    }
}

TEST(Profile, CentresAreMidpointsOfEqualClasses) {
    expect_midpoints(profile.x, "x");
    expect_midpoints(profile.y, "y");
}

TEST(Profile, BannerLinesAreFramed) {
    for (const std::string_view line : {profile.title, profile.credit, profile.version, profile.species}) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.front(), '*') << line;
        EXPECT_EQ(line.back(), '*') << line;
    }
    // The frame is 50 characters wide; a title line may stand out by one column.
    EXPECT_EQ(profile.credit.size(), 50u);
    EXPECT_EQ(profile.version.size(), 50u);
    EXPECT_EQ(profile.species.size(), 50u);
    EXPECT_TRUE(profile.title.size() == 50u || profile.title.size() == 51u) << profile.title;
}

// A delivered program's grid, as its add_converter_build line states it: a build made for the
// tests only has none.
struct Delivered {
    std::int32_t nrow, ncol;
    float xwidth, ywidth;
    std::size_t title_length;
};

TEST(Profile, DeliveredProgramHasItsGrid) {
#ifndef DELIVERED_GRID
    GTEST_SKIP() << CONVERTER_BUILD << " is not a delivered program";
#else
    constexpr Delivered build{DELIVERED_GRID};
    EXPECT_EQ(profile.nrow, build.nrow);
    EXPECT_EQ(profile.ncol, build.ncol);
    EXPECT_EQ(profile.x.front(), build.xwidth / 2.0f);
    EXPECT_EQ(profile.y.front(), build.ywidth / 2.0f);
    EXPECT_EQ(profile.title.size(), build.title_length);
#endif
}

}  // namespace
