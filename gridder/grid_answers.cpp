// One rule for the answers, used by xybinner's dialogue and by xyscan, so that both refuse alike.
#include "grid_answers.h"

#include <cmath>
#include <optional>

#include "class_count.h"

namespace gridder {

std::variant<GridClasses, std::string_view> grid_classes(float xmax, float ymax, float dx, float dy) {
    auto usable_width = [](float w) { return std::isfinite(w) && w > 0; };
    if (!usable_width(dx) || !usable_width(dy)) return widths_refused;
    const auto nx = class_count(xmax, dx);
    const auto ny = class_count(ymax, dy);
    auto usable = [](std::optional<std::int32_t> n) { return n && *n >= 1 && *n <= max_classes; };
    if (!usable(nx) || !usable(ny)) return counts_refused;
    return GridClasses{*nx, *ny};
}

}  // namespace gridder
