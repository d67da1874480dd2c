// The grid's extent from its upper limits, and from its class widths as xybinner derives them.
#include "grid_extent.h"

#include "grid_answers.h"
#include "rules/class_bound.h"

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
    return rules::class_of(x, dx_, nx_) >= 0 && rules::class_of(y, dy_, ny_) >= 0;
}

}  // namespace scanner
