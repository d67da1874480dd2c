// The grid's extent from its upper limits, and from its class widths as xybinner derives them.
#include "grid_extent.h"

#include <cmath>
#include <limits>

#include "class_count.h"
#include "frequency_grid.h"

namespace scanner {

GridExtent GridExtent::edges(float xmax, float ymax) { return GridExtent(xmax, ymax, 1, 1, false); }

std::optional<GridExtent> GridExtent::classes(float xmax, float ymax, float dx, float dy, std::string& refused) {
    // The same answers that xybinner refuses at its console.
    if (!(std::isfinite(dx) && dx > 0 && std::isfinite(dy) && dy > 0)) {
        refused = "DX and DY must be greater than 0";
        return std::nullopt;
    }
    const auto nx = gridder::class_count(xmax, dx);
    const auto ny = gridder::class_count(ymax, dy);
    auto usable = [](std::optional<std::int32_t> n) { return n && *n >= 1 && *n <= gridder::max_classes; };
    if (!usable(nx) || !usable(ny)) {
        refused = "Xmax/DX and Ymax/DY must each give 1 to 10000 intervals";
        return std::nullopt;
    }
    return GridExtent(dx, dy, *nx, *ny, true);
}

bool GridExtent::counts(float x, float y) const {
    return gridder::FrequencyGrid::class_of(x, dx_, nx_) >= 0 && gridder::FrequencyGrid::class_of(y, dy_, ny_) >= 0;
}

std::optional<std::int64_t> classes_to_cover(float value, float width) {
    // One below the largest integer, so that the class after the last one can still be named.
    constexpr std::int32_t unlimited = std::numeric_limits<std::int32_t>::max() - 1;
    const std::int32_t k = gridder::FrequencyGrid::class_of(value, width, unlimited);
    if (k < 0) return std::nullopt;
    return static_cast<std::int64_t>(k) + 1;
}

}  // namespace scanner
