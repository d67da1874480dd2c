// The three kinds of point file that the converters write, and what their fields mean.
#pragma once

#include <optional>
#include <string_view>

namespace viewer {

enum class Variant { scaled, unscaled, counts };

struct VariantText {
    std::string_view key;     // as given with --variant: sn, n, counts
    std::string_view suffix;  // the end of the converters' file names
    std::string_view name;    // a few words for the title
    std::string_view x, y, z, f;  // the axis titles
};

const VariantText& text_of(Variant variant);
std::optional<Variant> variant_named(std::string_view key);
// Whether the name ends with the variant's suffix, in any case: Windows, where names are
// case-insensitive, may show "A_XYZFSN.TXT"; the rule is the same on every platform.
bool has_suffix(std::string_view name, Variant variant);
// The variant that the converters' name for a file tells: its suffix ("_XYZFsn.txt", ...).
std::optional<Variant> variant_of_file_name(std::string_view name);

}  // namespace viewer
