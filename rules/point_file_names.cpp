// Point file names: a stem and the suffix that tells the scaling option.
#include "rules/point_file_names.h"

#include <string_view>

namespace rules {

namespace {

std::string_view variant_suffix(std::int32_t ans) {
    switch (ans) {
        case 1: return "_XYZFsn.txt";
        case 2: return "_XYZFn.txt";
        default: return "_XYZF.txt";
    }
}

}  // namespace

recordio::FixedField<27> combined_name(std::int32_t ans) {
    recordio::FixedField<27> output;
    output.assign_cat(std::string_view("ALL"), variant_suffix(ans));
    return output;
}

recordio::FixedField<27> per_sample_name(const recordio::FixedField<24>& input, std::int32_t ans) {
    recordio::FixedField<27> output;
    output.assign_cat(input.range(0, 16), variant_suffix(ans));
    return output;
}

}  // namespace rules
