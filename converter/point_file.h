// The per-sample step: one grid file read into counts and written as X,Y,Z,F point records.
#pragma once

#include <vector>

#include "options.h"
#include "profile.h"
#include "recordio/fixed_field.h"

namespace converter {

class PointFileWriter {
public:
    explicit PointFileWriter(const Profile& profile);

    // Per-sample mode: names and opens the sample's point file on unit 16. Then reads the grid
    // file on unit 15, sums the counts and writes one record per cell to unit 16. Unit 16 stays
    // open; unit 15 is closed.
    void convert(float age, const recordio::FixedField<24>& input, const Options& options);

private:
    const Profile& profile_;
    std::vector<float> f_;  // nrow rows of ncol counts
};

}  // namespace converter
