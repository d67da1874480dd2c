// The class of each value both ways: the gridder's rule, and floor of the typed quotient in decimals.
#include "class_edges.h"

#include <algorithm>
#include <cmath>

#include "rules/class_bound.h"

namespace scanner {

ClassEdges::ClassEdges(const GridExtent& grid, const std::string& dx_typed, const std::string& dy_typed)
    : grid_(grid) {
    auto typed = [](const std::string& text, float read) {
        if (const auto d = rules::parse_decimal(text)) return *d;
        return rules::parse_decimal(rules::shortest_text(read)).value_or(rules::Decimal{1, 0});
    };
    dx_ = typed(dx_typed, grid.dx());
    dy_ = typed(dy_typed, grid.dy());
    active_x_ = !exact_bounds(grid.dx(), grid.nx());
    active_y_ = !exact_bounds(grid.dy(), grid.ny());
}

bool ClassEdges::exact_bounds(float width, std::int32_t classes) {
    // width = m * 2^e with m odd; the bounds k * width are exact in single precision when
    // m * classes fits its 24 bits, and the decimal printed for each bound is then its value.
    int e = 0;
    double m = std::frexp(static_cast<double>(width), &e);
    while (m != std::floor(m)) m *= 2;
    return m * classes < 16777216.0 && e > -60;
}

std::pair<std::int64_t, std::int64_t> ClassEdges::classes(float value, const rules::Decimal& width, float width_read,
                                                         std::int32_t n) const {
    const std::int32_t by_float = rules::class_of(value, width_read, n);
    const auto v = rules::parse_decimal(rules::shortest_text(value));
    const std::int64_t by_decimal = v ? std::min<std::int64_t>(rules::decimal_floor_quotient(*v, width), n) : n;
    return {by_float < 0 ? n : by_float, by_decimal};
}

bool ClassEdges::differs(float x, float y) const {
    auto differ = [](std::pair<std::int64_t, std::int64_t> c) { return c.first != c.second; };
    return (active_x_ && differ(classes(x, dx_, grid_.dx(), grid_.nx()))) ||
           (active_y_ && differ(classes(y, dy_, grid_.dy(), grid_.ny())));
}

std::string ClassEdges::which(float x, float y) const {
    auto name = [](std::int64_t k, std::int32_t n) {
        // Built by appending: GCC 12 warns wrongly (-Wrestrict) about "class " + std::to_string(k).
        std::string text = "class ";
        return k >= n ? std::string("beyond the grid") : text.append(std::to_string(k + 1));
    };
    std::string text;
    auto axis = [&](const char* label, std::pair<std::int64_t, std::int64_t> c, std::int32_t n) {
        if (c.first == c.second) return;
        if (!text.empty()) text += ", and ";
        text += std::string("xybinner counts it in ") + label + " " + name(c.first, n) + ", not " + name(c.second, n);
    };
    if (active_x_) axis("X", classes(x, dx_, grid_.dx(), grid_.nx()), grid_.nx());
    if (active_y_) axis("Y", classes(y, dy_, grid_.dy(), grid_.ny()), grid_.ny());
    return text;
}

}  // namespace scanner
