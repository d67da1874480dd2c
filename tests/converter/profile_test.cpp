// Each build profile's centres are the midpoints of classes of fixed width starting at 0.
#include "profile.h"

#include <gtest/gtest.h>

namespace {

using converter::profile;

TEST(Profile, TablesHaveOneCentrePerRowAndPosition) {
    EXPECT_EQ(profile.x.size(), static_cast<std::size_t>(profile.nrow));
    EXPECT_EQ(profile.y.size(), static_cast<std::size_t>(profile.ncol));
    EXPECT_EQ(profile.ncol, 14);
    EXPECT_TRUE(profile.nrow == 27 || profile.nrow == 16);
}

TEST(Profile, CentresAreMidpointsOfEqualClasses) {
    // Widths: 2 and 1 in build 4.1, 100 and 50 in build 3.1.
    const float xwidth = profile.nrow == 27 ? 2.0f : 100.0f;
    const float ywidth = profile.nrow == 27 ? 1.0f : 50.0f;
    for (std::size_t k = 0; k < profile.x.size(); ++k) {
        EXPECT_EQ(profile.x[k], (static_cast<float>(k) + 0.5f) * xwidth);
    }
    for (std::size_t k = 0; k < profile.y.size(); ++k) {
        EXPECT_EQ(profile.y[k], (static_cast<float>(k) + 0.5f) * ywidth);
    }
}

TEST(Profile, BannerLinesAreFramed) {
    for (const std::string_view line : {profile.title, profile.credit, profile.version, profile.species}) {
        EXPECT_EQ(line.front(), '*');
        EXPECT_EQ(line.back(), '*');
    }
    EXPECT_EQ(profile.credit.size(), 50u);
    EXPECT_EQ(profile.title.size(), profile.nrow == 27 ? 51u : 50u);
}

}  // namespace
