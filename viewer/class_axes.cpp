// The classes of each axis, from the records, and their centres in the units of the measurements.
#include "class_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "json_text.h"
#include "variant.h"

namespace viewer {

namespace {

// The centre of class k of the width, rounded to 9 decimals so that 0.1-wide classes show
// as 0.15, not as the nearest sum of binary fractions.
double centre_of(std::size_t k, double width) {
    return std::round((static_cast<double>(k) + 0.5) * width * 1e9) / 1e9;
}

// Limit and width come as a pair, both set or both empty: only the width is tested before both are
// dereferenced. The set hands over its values ascending and without duplicates, the order that
// class_of's binary search needs.
ClassAxis axis_of(const std::set<double>& values, std::optional<double> limit, std::optional<double> width,
                  const std::string& title, char letter) {
    ClassAxis axis;
    axis.read.assign(values.begin(), values.end());
    axis.title = title;
    if (!width || values.empty()) {
        axis.centre = axis.read;
        return axis;
    }
    const double classes = *limit / *width;
    const std::size_t n = axis.read.size();
    // The quotient may not come out whole in binary, so the nearest count is accepted: limit 10
    // with width 0.5 gives 20, and 20 distinct values pass while 19 or 21 throw. Written as a
    // negation, the test also refuses a quotient that overflowed to infinity.
    if (!(std::fabs(classes - static_cast<double>(n)) < 0.5))
        throw GridError(std::string("--grid gives ") + letter + " classes of " + json_number(*width) + " up to " +
                        json_number(*limit) + " (about " + fixed_text(classes, 1) + " of them); the point files hold " +
                        std::to_string(n) + " " + letter + " classes");
    // Centres go by rank, the smallest value being class 0: with width 0.5 the first two get 0.25
    // and 0.75.
    for (std::size_t k = 0; k < n; ++k) axis.centre.push_back(centre_of(k, *width));
    return axis;
}

}  // namespace

std::optional<GridSettings> grid_settings(std::string_view text) {
    // strtod reads up to a terminating null, which a string_view does not promise.
    std::string copy(text);
    std::replace(copy.begin(), copy.end(), ',', ' ');
    double values[4];
    const char* at = copy.c_str();
    for (double& value : values) {
        char* end = nullptr;
        value = std::strtod(at, &end);
        // No progress means no number stands here; the negated comparison turns away NaN along
        // with zero and negative values.
        if (end == at || !(value > 0) || !std::isfinite(value)) return std::nullopt;
        at = end;
    }
    while (*at == ' ' || *at == '\t') ++at;
    if (*at != '\0') return std::nullopt;
    return GridSettings{values[0], values[1], values[2], values[3]};
}

// A binary search for the first value not below the given one. Only a value held in read gets its
// own class: one between two classes gets the upper, one past the last gets read.size(), which is
// no valid index.
std::size_t ClassAxis::class_of(double value) const {
    return static_cast<std::size_t>(std::lower_bound(read.begin(), read.end(), value) - read.begin());
}

ClassAxes class_axes(const Stack& stack, const std::optional<GridSettings>& grid, const std::string& x_name,
                     const std::string& y_name) {
    std::set<double> xs, ys;
    for (const Sample& sample : stack.samples)
        for (const PointRecord& record : sample.records) xs.insert(record.x), ys.insert(record.y);
    const VariantText& text = text_of(stack.variant);
    ClassAxes axes;
    axes.measured = grid.has_value();
    const auto title = [&](const std::string& name, std::string_view own, char letter) {
        if (!name.empty()) return name;
        if (grid) return std::string(1, letter) + ": class centre, in the measurements' units";
        return std::string(own);
    };
    axes.x = axis_of(xs, grid ? std::optional(grid->xmax) : std::nullopt, grid ? std::optional(grid->dx) : std::nullopt,
                     title(x_name, text.x, 'X'), 'X');
    axes.y = axis_of(ys, grid ? std::optional(grid->ymax) : std::nullopt, grid ? std::optional(grid->dy) : std::nullopt,
                     title(y_name, text.y, 'Y'), 'Y');
    return axes;
}

}  // namespace viewer
