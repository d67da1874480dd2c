// The grid answers that xybinner refuses at its console, and the texts it refuses them with.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace gridder {

inline constexpr std::string_view widths_refused = "DX and DY must be greater than 0";
inline constexpr std::string_view counts_refused = "Xmax/DX and Ymax/DY must each give 1 to 10000 intervals";

struct GridClasses {
    std::int32_t nx = 0, ny = 0;
};

// The class counts of the four answers, or the text that refuses them: widths that are not
// finite numbers above 0, or limits that give no class or more than the grid holds.
std::variant<GridClasses, std::string_view> grid_classes(float xmax, float ymax, float dx, float dy);

}  // namespace gridder
