// How many classes of a width reach up to a limit: the quotient rounded to the nearest integer.
#pragma once

#include <cstdint>
#include <optional>

namespace gridder {

// The quotient limit / width is rounded to single precision first, which decides halves
// (1 / 0.4 is exactly 2.5 in single precision and gives 3); then t + 0.5 (t - 0.5 below 0),
// formed exactly, is cut to its integer part. Empty when the count does not fit an integer.
std::optional<std::int32_t> class_count(float limit, float width);

// The grid holds 1 to 10000 classes in each direction.
inline constexpr std::int32_t max_classes = 10000;

}  // namespace gridder
