// The names of the point files: per sample from the grid file's name, or the one combined file.
#pragma once

#include <cstdint>

#include "recordio/fixed_field.h"

namespace rules {

// The combined point file of the scaling option: "ALL_XYZFsn.txt", "ALL_XYZFn.txt", "ALL_XYZF.txt".
recordio::FixedField<27> combined_name(std::int32_t ans);

// A sample's own point file: the first 16 characters of the grid file's name field, blanks
// included, followed by "_XYZFsn.txt", "_XYZFn.txt" or "_XYZF.txt".
recordio::FixedField<27> per_sample_name(const recordio::FixedField<24>& input, std::int32_t ans);

}  // namespace rules
