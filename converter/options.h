// The answers of the dialogue that every sample's conversion follows.
#pragma once

#include <cstdint>

#include "recordio/fixed_field.h"

namespace converter {

struct Options {
    std::int32_t ans = 0;   // scaling: 1 scaled and normalised, 2 normalised, 3 raw
    std::int32_t bans = 0;  // output: 1 a point file per sample, 2 one combined file
    float zmax = 0;         // divisor of Z under scaling option 1
    recordio::FixedField<1> tab;
};

}  // namespace converter
