// The report of a scan: one line per sample as it is scanned, the totals, what looks wrong, the limits that fit.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "class_edges.h"
#include "grid_summary.h"
#include "grid_extent.h"
#include "list_scan.h"

namespace scanner {

// 0: xybinner would count every pair as its line gives it; 1: some pair or value would not be
// counted as it stands (outside the grid, dropped, spread over two lines, left empty);
// 2: xybinner would stop before the end (a list or sample file it cannot read, a word in a
// sample file, a grid file's name taken, a folder it cannot write).
int record_status(const RecordScan& r);

// Writes the report of a list that could be opened while it is scanned: the table's rows at
// once, the findings (up to a bound, then their number) and the totals at the end.
class Report {
public:
    Report(std::ostream& out, std::string_view list_name, const std::optional<GridExtent>& grid,
           const TypedGrid& typed, const ClassEdges* edges);
    void record(const RecordScan& r);
    // Writes the end of the report; returns the exit status.
    int finish(const ListScan& scan);

private:
    static constexpr std::size_t max_findings_bytes = std::size_t{1} << 20;
    std::ostream& out_;
    std::optional<GridExtent> grid_;
    TypedGrid typed_;
    const ClassEdges* edges_;
    int status_ = 0;
    Range x_, y_;
    std::int64_t pairs_ = 0, outside_ = 0, negative_ = 0, class_edges_ = 0;
    std::string findings_;
    std::int64_t findings_left_out_ = 0;
};

}  // namespace scanner
