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

// How a build's own classes on one axis hold the values up to the largest: they are full enough
// when the value reaches at least half of their n classes (or is 0, which every width puts in the
// first class), sparse when the value lies in fewer than half, short when it lies at or beyond
// their end. reached is the number of classes from the first up to the one holding the value.
struct OwnClasses {
    enum Fill { full, sparse, short_of } fill;
    std::int64_t reached;
};
OwnClasses own_classes_hold(float value, float width, std::int32_t n);

// The width advised on one axis of a build whose n classes have the width: the build's own when
// they are full enough, else the finest exact width with which n classes count the value, so that
// the values spread over the grid.
float advised_width(float value, float width, std::int32_t n);

// n classes of the width as the limit that xybinner reads (single precision); empty when the
// width is not finite or the limit lies beyond the largest single-precision number.
std::optional<float> grid_limit(float width, std::int64_t n);

// The grid advised for a build: the widths, the limits that give the build's classes, and how
// the build's own classes hold the values on each axis (why they are not kept when they are not).
struct BuildGrid {
    float dx = 0, dy = 0;
    double xmax = 0, ymax = 0;  // nx times dx, ny times dy: exact, as the widths are
    OwnClasses own_x{}, own_y{};
    bool own_classes() const { return own_x.fill == OwnClasses::full && own_y.fill == OwnClasses::full; }
};
// Empty when no grid of xybinner with the build's classes counts the values (a limit would lie
// beyond the largest number that xybinner reads); `short_axis` is then "X" or "Y".
std::optional<BuildGrid> advised_grid(float x_max, float y_max, float build_dx, float build_dy, std::int32_t nx,
                                      std::int32_t ny, std::string& short_axis);

// Writes the suggestions for pairs whose largest X and Y are given (both 0 or more). dx_typed
// and dy_typed, when not empty, are widths that the researcher chose.
void write_grid_advice(std::ostream& out, float x_max, float y_max, const std::string& dx_typed,
                       const std::string& dy_typed);

}  // namespace prep
