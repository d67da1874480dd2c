// Point records: X and Y from the centre tables, Z from the age, F from the cell's count.
#include "point_record.h"

#include <cstddef>

#include "cell_order.h"
#include "recordio/statements.h"

namespace converter {

namespace {

// A scaled field is one single-precision quotient, y(j) / y(ncol): a product with the reciprocal
// rounds twice and misses the last bit for some cells.
float scaled(float value, float divisor) { return value / divisor; }

// The count times 100 first, then that product divided by nspec: 57 of 96 is 59.375 ("59.38"),
// where 57 * (100 / 96) would be 59.3749962 ("59.37").
float percent(float count, float nspec) {
    // A grid without any count has no frequencies to normalise: they are written as 0.
    if (nspec == 0.0f) return 0.0f;
    const float hundredfold = count * 100.0f;
    return hundredfold / nspec;
}

}  // namespace

PointValues point_values(const Profile& profile, std::int32_t n, std::span<const float> f, float nspec,
                         float age, const Options& options) {
    const auto i = static_cast<std::size_t>(moa(n, profile.nrow));
    const auto j = static_cast<std::size_t>(mob(n, profile.nrow));
    const float count = f[(i - 1) * static_cast<std::size_t>(profile.ncol) + (j - 1)];
    const float x = profile.x[i - 1];
    const float y = profile.y[j - 1];
    switch (options.ans) {
        case 1:
            return {scaled(y, profile.y.back()), scaled(x, profile.x.back()), -scaled(age, options.zmax),
                    percent(count, nspec)};
        case 2: return {y, x, -age, percent(count, nspec)};
        default: return {y, x, -age, count};
    }
}

void write_point_record(int unit, const PointValues& values, const Options& options) {
    static const recordio::Format scaled_format("(F6.4,A1,F6.4,A1,F7.3,A1,F6.2)");
    static const recordio::Format unscaled_format("(F6.1,A1,F6.1,A1,F7.3,A1,F6.2)");
    const recordio::FixedField<1>& tab = options.tab;
    switch (options.ans) {
        case 1:
            recordio::write(unit, scaled_format, values.x, tab, values.y, tab, values.z, tab, values.f);
            break;
        case 2:
        case 3:
            recordio::write(unit, unscaled_format, values.x, tab, values.y, tab, values.z, tab, values.f);
            break;
        default:
            break;
    }
}

}  // namespace converter
