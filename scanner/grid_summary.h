// The report's lines about the grid: its limits as typed, the converter build it fits, the limits that cover the pairs, how far they spread.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "grid_extent.h"
#include "sample_scan.h"

namespace scanner {

// The grid's answers as typed on the command line (empty when not given), so that the report
// shows "60.2" and not the single-precision value 60.200005.
struct TypedGrid {
    std::string xmax, ymax, dx, dy;
};

void write_grid(std::ostream& out, const std::optional<GridExtent>& grid, const TypedGrid& typed);

// Which converter build reads the grid files, and what its scaling options then write.
void write_build_fit(std::ostream& out, const GridExtent& grid);

// The smallest limits that would count every pair, or the lower bound that they must exceed.
void write_limits(std::ostream& out, const Range& x, const Range& y, std::int64_t negative,
                  const std::optional<GridExtent>& grid, const TypedGrid& typed);

// A warning when the largest X or Y lies in fewer than a quarter of the grid's classes on its axis.
void write_spread(std::ostream& out, const Range& x, const Range& y, const GridExtent& grid);

// How many pairs lie in another class than decimal arithmetic gives, and why.
void write_class_edges(std::ostream& out, std::int64_t count, const GridExtent& grid);

}  // namespace scanner
