// The report of a scan: one line per sample, the totals, what looks wrong, and the limits that fit.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "grid_extent.h"
#include "list_scan.h"

namespace scanner {

// 0: xybinner would count every pair as its line gives it; 1: some pair or value would not be
// counted as it stands (outside the grid, dropped, spread over two lines, left empty);
// 2: xybinner would stop before the end (a list or sample file it cannot read, a word in a
// sample file, a grid file that exists).
int exit_status(const ListScan& scan);

// The report of a list that could be read (scan.error empty).
void write_report(std::ostream& out, std::string_view list_name, const ListScan& scan,
                  const std::optional<GridExtent>& grid);

}  // namespace scanner
