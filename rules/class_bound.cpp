// The number of classes that cover a value, and the class of a value, by the one bound test.
#include "rules/class_bound.h"

#include <cmath>

namespace rules {

std::optional<std::int64_t> classes_to_cover(float value, float width) {
    if (!(value >= 0) || !std::isfinite(value) || !(width > 0) || !std::isfinite(width)) return std::nullopt;
    const double v = value, w = width;
    const double quotient = std::floor(v / w);
    // Up to 2^29 classes the products k * width stay exact in double (24 + 29 bits).
    if (quotient >= static_cast<double>(std::int64_t{1} << 29)) return std::nullopt;
    auto k = static_cast<std::int64_t>(quotient);
    // The quotient is rounded: step to the exact answer of the bound test.
    while (k > 0 && below_classes(v, w, k)) --k;
    while (!below_classes(v, w, k)) ++k;
    return k;
}

std::int32_t class_of(float value, float width, std::int32_t n) {
    const auto k = classes_to_cover(value, width);
    if (!k || *k > n) return -1;
    return static_cast<std::int32_t>(*k - 1);
}

}  // namespace rules
