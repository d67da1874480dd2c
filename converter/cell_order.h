// The order of the cells in a point file: the grid row runs fastest.
#pragma once

#include <cstdint>

namespace converter {

// The grid row of cell m (1-based), with nrow rows: the remainder of m / nrow, or nrow.
constexpr std::int32_t moa(std::int32_t m, std::int32_t nrow) {
    const std::int32_t r = m % nrow;
    return r > 0 ? r : nrow;
}

// The position within the row of cell m: the quotient of m / nrow, plus 1 when there is a remainder.
constexpr std::int32_t mob(std::int32_t m, std::int32_t nrow) {
    const std::int32_t r = m % nrow;
    return m / nrow + (r > 0 ? 1 : 0);
}

}  // namespace converter
