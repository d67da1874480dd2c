// The per-sample step: the point file opened, the grid read and summed, a record per cell.
#include "point_file.h"

#include <cstdint>

#include "grid_counts.h"
#include "rules/point_file_names.h"
#include "point_record.h"
#include "recordio/statements.h"

namespace converter {

PointFileWriter::PointFileWriter(const Profile& profile)
    : profile_(profile), f_(static_cast<std::size_t>(profile.ncell())) {}

void PointFileWriter::convert(float age, const recordio::FixedField<24>& input, const Options& options) {
    if (options.bans == 1) recordio::open(16, rules::per_sample_name(input, options.ans), recordio::Status::new_file);
    recordio::open(15, input, recordio::Status::old_file);
    read_grid(15, profile_, f_);
    const float nspec = count_total(f_);
    for (std::int32_t n = 1; n <= profile_.ncell(); ++n) {
        write_point_record(16, point_values(profile_, n, f_, nspec, age, options), options);
    }
    recordio::close(15);
}

}  // namespace converter
