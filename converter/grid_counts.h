// A sample's grid file read into counts, and the counts' total.
#pragma once

#include <span>

#include "profile.h"

namespace converter {

// Reads the profile's nrow grid rows from the unit, row i into f((i - 1) * ncol .. i * ncol - 1):
// one list-directed READ of ncol values per row. A value left empty in the file reads as 0.
void read_grid(int unit, const Profile& profile, std::span<float> f);

// nspec: the counts added in single precision in the order they were read.
float count_total(std::span<const float> f);

}  // namespace converter
