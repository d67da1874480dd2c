// The per-sample step: one grid file read into counts and written as X,Y,Z,F point records.
#pragma once

#include <cstdint>
#include <vector>

#include "profile.h"
#include "recordio/fixed_field.h"

namespace converter {

// What the dialogue decided, the same for every sample.
struct Options {
    std::int32_t ans = 0;   // scaling: 1 scaled and normalised, 2 normalised, 3 raw
    std::int32_t bans = 0;  // output: 1 a point file per sample, 2 one combined file
    float zmax = 0;         // divisor of Z under scaling option 1
    recordio::FixedField<1> tab;
};

// The name of the combined point file for the scaling option.
std::string_view combined_name(std::int32_t ans);

class PointFileWriter {
public:
    explicit PointFileWriter(const Profile& build);

    // Per-sample mode: names and opens the sample's point file on unit 16. Then reads the grid
    // file on unit 15, sums the counts and writes one record per cell to unit 16.
    void convert(float age, const recordio::FixedField<24>& input, const Options& options);

private:
    const Profile& profile_;
    std::vector<float> f_;  // nrow rows of ncol counts
    recordio::FixedField<27> output_;
};

}  // namespace converter
