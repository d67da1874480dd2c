// The two names that a record of the gridder's sample list gives: its sample file and its grid file.
#pragma once

#include <cstddef>
#include <string_view>

#include "recordio/fixed_field.h"

namespace rules {

// Only the first 16 characters of a record are used, blanks included: the stem.
inline constexpr std::size_t stem_length = 16;
// What follows the stem in the sample file's name and in the grid file's.
inline constexpr std::string_view sample_suffix = ".txt";
inline constexpr std::string_view grid_suffix = "_grd.txt";

// The sample data file: the stem and ".txt" (20 characters).
inline void sample_file_name(recordio::FixedField<20>& input, const recordio::FixedField<20>& record) {
    input.assign_cat(record.range(0, stem_length), sample_suffix);
}

// The grid file: the stem and "_grd.txt" (24 characters).
inline void grid_file_name(recordio::FixedField<24>& output, const recordio::FixedField<20>& record) {
    output.assign_cat(record.range(0, stem_length), grid_suffix);
}

}  // namespace rules
