// The run's statistics file (one CSV row per sample) as the view reads it: bounded, and matched
// to the stack's samples by stem.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "point_file.h"

namespace viewer {

// The columns after "sample" and "stem", in the file's order: each a number or an empty cell.
extern const std::vector<std::string> stats_columns;

// One sample's row: its name and stem as the file holds them, and a value for each of
// stats_columns (nothing where the cell is empty: a statistic that needs more pairs).
struct StatsRow {
    std::string sample, stem;
    std::vector<std::optional<double>> values;
};

// Longest cell read; a longer one is not a statistics file's.
constexpr std::size_t most_cell_bytes = 4096;

// The rows of the file, one for each sample of the stack in the stack's order. `stems` holds
// each sample's stem. A file whose header is not the statistics header, whose stems are not
// the samples' (a stem of no sample, a sample without a row, a stem twice), that holds more
// rows than the stack has samples, a cell past most_cell_bytes or a value that is not a number
// is refused with a SampleListError naming the file and what is wrong.
std::vector<StatsRow> read_stats_table(const std::string& path, const std::vector<std::string>& stems);

}  // namespace viewer
