// Profiles made by the tests: centre tables of classes of one width from 0, as every build has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "profile.h"

namespace convtest {

// nrow rows of ncol counts; x(i) = (i - 0.5) * xwidth, y(j) = (j - 0.5) * ywidth. No banner.
class MidpointProfile {
public:
    MidpointProfile(std::int32_t nrow, std::int32_t ncol, float xwidth, float ywidth)
        : x_(centres(nrow, xwidth)), y_(centres(ncol, ywidth)), profile_{nrow, ncol, x_, y_, {}, {}, {}, {}} {}
    MidpointProfile(const MidpointProfile&) = delete;
    MidpointProfile& operator=(const MidpointProfile&) = delete;

    const converter::Profile& profile() const { return profile_; }
    // 1-based, as the cells count them.
    float x(std::int32_t i) const { return x_[static_cast<std::size_t>(i - 1)]; }
    float y(std::int32_t j) const { return y_[static_cast<std::size_t>(j - 1)]; }

private:
    static std::vector<float> centres(std::int32_t count, float width) {
        std::vector<float> table;
        for (std::int32_t k = 1; k <= count; ++k) table.push_back((static_cast<float>(k) - 0.5f) * width);
        return table;
    }

    std::vector<float> x_;
    std::vector<float> y_;
    converter::Profile profile_;
};

// The two grids of the delivered programs: 27 rows of 14 with widths 2 and 1, 16 rows of 14
// with widths 100 and 50.
inline const MidpointProfile& grid_27x14() {
    static const MidpointProfile grid(27, 14, 2.0f, 1.0f);
    return grid;
}
inline const MidpointProfile& grid_16x14() {
    static const MidpointProfile grid(16, 14, 100.0f, 50.0f);
    return grid;
}

}  // namespace convtest
