// Grid rows read by list-directed READs; the total summed as the counts came.
#include "grid_counts.h"

#include <algorithm>
#include <cstddef>

#include "recordio/statements.h"

namespace converter {

void read_grid(int unit, const Profile& profile, std::span<float> f) {
    const auto ncol = static_cast<std::size_t>(profile.ncol);
    // Zero first: an empty value in the grid file leaves 0, never another sample's count.
    std::fill(f.begin(), f.end(), 0.0f);
    for (std::size_t row = 0; row < static_cast<std::size_t>(profile.nrow); ++row) {
        recordio::read(unit, recordio::list_io, f.subspan(row * ncol, ncol));
    }
}

float count_total(std::span<const float> f) {
    // Single precision on purpose: once the total passes 2^24, small counts round away, and the
    // frequencies are those of this sum.
    float nspec = 0.0f;
    for (const float count : f) nspec += count;
    return nspec;
}

}  // namespace converter
