// The number of X or Y classes derived from the limit and the class width typed at the console.
#include "class_count.h"

#include <cmath>

namespace gridder {

std::optional<std::int32_t> class_count(float limit, float width) {
    const float t = limit / width;
    if (!std::isfinite(t) || std::fabs(t) > 2.0e9f) return std::nullopt;
    const double rounded = t >= 0 ? static_cast<double>(t) + 0.5 : static_cast<double>(t) - 0.5;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace gridder
