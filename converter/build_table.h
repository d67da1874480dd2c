// The delivered converter builds and the grids they read, for the tools that say which build fits.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace converter {

// One delivered build, as its add_converter_build line states it. The converter reads a grid
// file as nrow grid rows of ncol counts; the gridder makes that grid with ncol X classes of
// x_width and nrow Y classes of y_width, whose centres the build's tables hold.
struct ConverterBuild {
    std::string_view program;
    std::int32_t nrow, ncol;
    float y_width, x_width;  // the widths of a grid row (a Y class) and of a position in it (an X class)

    // The gridder's settings that make the build's own classes.
    std::int32_t nx() const { return ncol; }
    std::int32_t ny() const { return nrow; }
    float dx() const { return x_width; }
    float dy() const { return y_width; }
};

// Every delivered build, in the order of their lines.
std::span<const ConverterBuild> delivered_builds();

}  // namespace converter
