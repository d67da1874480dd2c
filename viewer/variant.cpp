// The point-file variants: their file-name suffixes and honest titles for their fields.
#include "variant.h"

namespace viewer {

namespace {

// X and Y are the centres of the cell's classes from the converter build's tables, never the
// measured values; scaled, each is divided by the largest centre of its axis.
constexpr VariantText variants[] = {
    {"sn", "_XYZFsn.txt", "scaled, F in %",
     "X: class centre / largest X centre", "Y: class centre / largest Y centre",
     "Z = -age / maximum age", "F: % of the sample's specimens"},
    {"n", "_XYZFn.txt", "unscaled, F in %",
     "X: class centre of the measured X", "Y: class centre of the measured Y",
     "Z = -age (Ma)", "F: % of the sample's specimens"},
    {"counts", "_XYZF.txt", "unscaled, F as counts",
     "X: class centre of the measured X", "Y: class centre of the measured Y",
     "Z = -age (Ma)", "F: specimens in the cell"},
};

}  // namespace

const VariantText& text_of(Variant variant) { return variants[static_cast<int>(variant)]; }

std::optional<Variant> variant_named(std::string_view key) {
    for (int i = 0; i < 3; ++i)
        if (variants[i].key == key) return static_cast<Variant>(i);
    return std::nullopt;
}

bool has_suffix(std::string_view name, Variant variant) {
    const std::string_view suffix = text_of(variant).suffix;
    if (name.size() < suffix.size()) return false;
    const std::string_view end = name.substr(name.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(end[i]) != lower(suffix[i])) return false;
    }
    return true;
}

std::optional<Variant> variant_of_file_name(std::string_view name) {
    // "_XYZFsn.txt" ends neither of the other suffixes, and "_XYZFn.txt" not "_XYZF.txt", in
    // any case.
    for (int i = 0; i < 3; ++i)
        if (has_suffix(name, static_cast<Variant>(i))) return static_cast<Variant>(i);
    return std::nullopt;
}

}  // namespace viewer
