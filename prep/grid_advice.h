// Grid settings that suit the data: limits for given widths, and widths for each converter build.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace prep {

// The smallest width among 1, 1.25 and 1.5 times a power of two (exact in binary, so that every
// class bound is the decimal number it prints as) with which n classes count the value.
float exact_width_covering(float value, std::int32_t n);

// n classes of the width as the limit that xybinner reads (single precision); empty when the
// width is not finite or the limit lies beyond the largest single-precision number.
std::optional<float> grid_limit(float width, std::int64_t n);

// Writes the suggestions for pairs whose largest X and Y are given (both 0 or more). dx_typed
// and dy_typed, when not empty, are widths that the researcher chose.
void write_grid_advice(std::ostream& out, float x_max, float y_max, const std::string& dx_typed,
                       const std::string& dy_typed);

}  // namespace prep
