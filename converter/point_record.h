// One point record: the four values of a cell, and their text in the scaling option's format.
#pragma once

#include <cstdint>
#include <span>

#include "options.h"
#include "profile.h"

namespace converter {

// The values of the fields X, Y, Z and F, each a single-precision real as it is written.
struct PointValues {
    float x = 0;
    float y = 0;
    float z = 0;
    float f = 0;
};

// The values of the record of cell n (1 .. ncell) of a sample: f holds the sample's counts as read,
// grid row after grid row (f(i, j) at (i - 1) * ncol + j - 1), nspec their total.
PointValues point_values(const Profile& profile, std::int32_t n, std::span<const float> f, float nspec,
                         float age, const Options& options);

// Writes one record to the unit in the format of the scaling option; any other option writes none.
void write_point_record(int unit, const PointValues& values, const Options& options);

}  // namespace converter
