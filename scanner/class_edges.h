// Pairs on a class edge: where the gridder's single-precision bounds and decimal arithmetic disagree.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "rules/decimal_text.h"
#include "grid_extent.h"

namespace scanner {

// The gridder's class k holds the values from k times the width to k+1 times the width, the
// width as single precision holds it: for a width such as 0.8 or 4.3 that is not exact in binary,
// a value typed on a printed bound (2.4 with 0.8) can fall in the class below. The researcher's
// class is floor(value / width) in decimals, with the value as typed (its shortest text) and the
// width as typed.
class ClassEdges {
public:
    // Empty texts: the widths' own shortest texts.
    ClassEdges(const GridExtent& grid, const std::string& dx_typed, const std::string& dy_typed);

    // The pair, counted by the grid, lies in another cell than decimal arithmetic gives.
    bool differs(float x, float y) const;

    // "xybinner counts it in X class 3, not 4": the classes from 1, for a pair that differs.
    std::string which(float x, float y) const;

    // The width is exact in binary and so is every bound k times it up to the grid's end: then
    // no value read from a file is ever classed otherwise than in decimals.
    static bool exact_bounds(float width, std::int32_t classes);

private:
    // The class by the gridder's rule and by decimals (from 0; n and above: outside).
    std::pair<std::int64_t, std::int64_t> classes(float value, const rules::Decimal& width, float width_read,
                                                  std::int32_t n) const;
    GridExtent grid_;
    rules::Decimal dx_, dy_;
    bool active_x_, active_y_;
};

}  // namespace scanner
