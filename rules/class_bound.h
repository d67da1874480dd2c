// The class-bound rule that xybinner counts by and every tool advises by: exact, in double.
#pragma once

#include <cstdint>
#include <optional>

namespace rules {

// A value lies below k classes of the width when value < k * width. The product is exact in
// double for a float width (24 bits) and k below 2^29, so the test has no rounding at all: a
// value on a bound belongs to the class above it, as the printed bounds say.
inline bool below_classes(double value, double width, std::int64_t k) { return value < static_cast<double>(k) * width; }

// The number of classes of the width that reach above the value: the smallest k with
// value < k * width. Empty for a negative, infinite or NaN value, a width that is not above 0
// and finite, or more than 2^29 classes.
std::optional<std::int64_t> classes_to_cover(float value, float width);

// The class (from 0) that holds the value among n classes of the width, or -1 when the value
// is negative, NaN, or at or beyond n times the width.
std::int32_t class_of(float value, float width, std::int32_t n);

}  // namespace rules
