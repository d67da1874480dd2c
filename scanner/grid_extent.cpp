// The grid's extent from its upper limits, and from its class widths as xybinner derives them.
#include "grid_extent.h"

#include <cmath>
#include <limits>

#include "frequency_grid.h"
#include "grid_answers.h"

namespace scanner {

GridExtent GridExtent::edges(float xmax, float ymax) { return GridExtent(xmax, ymax, 1, 1, false); }

std::optional<GridExtent> GridExtent::classes(float xmax, float ymax, float dx, float dy, std::string& refused) {
    // The same answers that xybinner refuses at its console, with its text.
    const auto answers = gridder::grid_classes(xmax, ymax, dx, dy);
    if (const auto* text = std::get_if<std::string_view>(&answers)) {
        refused = std::string(*text);
        return std::nullopt;
    }
    const auto classes = std::get<gridder::GridClasses>(answers);
    return GridExtent(dx, dy, classes.nx, classes.ny, true);
}

bool GridExtent::counts(float x, float y) const {
    return gridder::FrequencyGrid::class_of(x, dx_, nx_) >= 0 && gridder::FrequencyGrid::class_of(y, dy_, ny_) >= 0;
}

std::optional<std::int64_t> classes_to_cover(float value, float width) {
    // The grid's own class_of holds only up to 10000 classes; this is its bound rule (a value
    // lies below k classes when value < k * width, the product exact in double) for any k.
    if (!(value >= 0) || !std::isfinite(value) || !(width > 0) || !std::isfinite(width)) return std::nullopt;
    const double v = value, w = width;
    const double quotient = std::floor(v / w);
    // Up to 2^29 classes the products k * width stay exact in double (24 + 29 bits).
    if (quotient >= static_cast<double>(std::int64_t{1} << 29)) return std::nullopt;
    auto k = static_cast<std::int64_t>(quotient);
    // The quotient is rounded: step to the exact answer of the comparison.
    while (k > 0 && v < static_cast<double>(k) * w) --k;
    while (!(v < static_cast<double>(k) * w)) ++k;
    return k;
}

}  // namespace scanner
