// The classes of a stack's grid on each axis: the values the point files hold for them, and the
// centres shown for them, in the measurements' own units when the grid's settings are given.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "point_file.h"

namespace viewer {

// The gridder's settings: the limits and the widths of the classes, in the measurements' units.
struct GridSettings {
    double xmax, ymax, dx, dy;
};

// "XMAX YMAX DX DY", blanks or commas between them; empty when that is not four numbers above 0.
std::optional<GridSettings> grid_settings(std::string_view text);

class GridError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ClassAxis {
    std::vector<double> read;    // the values of the point files, ascending: one per class
    std::vector<double> centre;  // what the view shows for each: the class centre
    std::string title;
    // The class (from 0) of a value the point files hold.
    std::size_t class_of(double value) const;
};

struct ClassAxes {
    ClassAxis x, y;
    bool measured = false;  // the centres are in the measurements' units
};

// The classes are the distinct X and Y values of all records (every sample of a converter
// run has a record for every cell). With settings, class k (from 0) is [k DX, (k+1) DX), its
// centre (k + 1/2) DX, and the number of classes must be XMAX / DX (YMAX / DY). The titles are
// the names given, else the variant's own.
ClassAxes class_axes(const Stack& stack, const std::optional<GridSettings>& grid, const std::string& x_name,
                     const std::string& y_name);

}  // namespace viewer
