// The build profile: the constants that make the one converter design into one of its programs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace converter {

struct Profile {
    std::int32_t nrow;          // grid rows read from every grid file; entries of x
    std::int32_t ncol;          // counts in every grid row; entries of y
    std::span<const float> x;   // class centre of grid row i (the measured Y)
    std::span<const float> y;   // class centre of position j in a row (the measured X)
    std::string_view title;     // banner line 3
    std::string_view credit;    // banner line 6
    std::string_view version;   // banner line 7
    std::string_view species;   // banner line 9

    constexpr std::int32_t ncell() const { return nrow * ncol; }
};

}  // namespace converter
