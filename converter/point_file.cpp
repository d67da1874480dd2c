// Point records: centres from the profile, Z from the age, F from the cell's count.
#include "point_file.h"

#include <algorithm>
#include <span>

#include "cell_order.h"
#include "recordio/statements.h"

namespace converter {

using recordio::close;
using recordio::FixedField;
using recordio::Format;
using recordio::list_io;
using recordio::open;
using recordio::read;
using recordio::Status;
using recordio::write;

namespace {

std::string_view point_suffix(std::int32_t ans) {
    switch (ans) {
        case 1: return "_XYZFsn.txt";
        case 2: return "_XYZFn.txt";
        default: return "_XYZF.txt";
    }
}

}  // namespace

std::string_view combined_name(std::int32_t ans) {
    switch (ans) {
        case 1: return "ALL_XYZFsn.txt";
        case 2: return "ALL_XYZFn.txt";
        default: return "ALL_XYZF.txt";
    }
}

PointFileWriter::PointFileWriter(const Profile& build)
    : profile_(build), f_(static_cast<std::size_t>(build.ncell())) {}

void PointFileWriter::convert(float age, const FixedField<24>& input, const Options& options) {
    static const Format scaled_format("(F6.4,A1,F6.4,A1,F7.3,A1,F6.2)");
    static const Format unscaled_format("(F6.1,A1,F6.1,A1,F7.3,A1,F6.2)");
    const std::int32_t nrow = profile_.nrow;
    const auto ncol = static_cast<std::size_t>(profile_.ncol);

    if (options.bans == 1) {
        output_.assign_cat(input.range(0, 16), point_suffix(options.ans));
        open(16, output_, Status::new_file);
    }
    open(15, input, Status::old_file);
    // Zero first: an empty value in the grid file leaves 0, never another sample's count.
    std::fill(f_.begin(), f_.end(), 0.0f);
    for (std::int32_t i = 0; i < nrow; ++i) {
        read(15, list_io, std::span<float>(f_).subspan(static_cast<std::size_t>(i) * ncol, ncol));
    }
    float nspec = 0.0f;
    for (const float count : f_) nspec += count;

    const float ymax = profile_.y.back();
    const float xmax = profile_.x.back();
    const FixedField<1>& tab = options.tab;
    for (std::int32_t n = 1; n <= profile_.ncell(); ++n) {
        const std::int32_t i = moa(n, nrow);
        const std::int32_t j = mob(n, nrow);
        const float count = f_[static_cast<std::size_t>(i - 1) * ncol + static_cast<std::size_t>(j - 1)];
        const float x = profile_.x[static_cast<std::size_t>(i - 1)];
        const float y = profile_.y[static_cast<std::size_t>(j - 1)];
        // A grid without any count has no frequencies to normalise: they are written as 0.
        const float percent = nspec == 0.0f ? 0.0f : count * 100.0f / nspec;
        switch (options.ans) {
            case 1:
                write(16, scaled_format, y / ymax, tab, x / xmax, tab, -(age / options.zmax), tab, percent);
                break;
            case 2:
                write(16, unscaled_format, y, tab, x, tab, -age, tab, percent);
                break;
            case 3:
                write(16, unscaled_format, y, tab, x, tab, -age, tab, count);
                break;
            default:
                break;
        }
    }
    close(15);
}

}  // namespace converter
