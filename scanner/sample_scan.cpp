// One list-directed READ of X and Y after the other, as xybinner counts a sample, with each READ's status.
#include "sample_scan.h"

#include <cmath>

#include "recordio/number_scanner.h"
#include "recordio/statements.h"

namespace scanner {

void Tally::add(const Place& place) {
    ++count;
    if (first.size() < places_kept) first.push_back(place);
}

void Range::add(float v) {
    if (v < min) min = v;
    if (v > max) max = v;
}

SampleScan scan_sample(int unit, const std::optional<GridExtent>& grid, CarriedPair& carried,
                       const ClassEdges* edges, const PairSink* typed) {
    SampleScan scan;
    // A null READ item is seen here as a NaN left in place (no value read from a file is ever a NaN).
    // The values are read as typed; xybinner's READ of a float stores the same value rounded to
    // single precision, which is what to_single gives.
    for (;;) {
        double read_x = std::nan(""), read_y = std::nan("");
        const recordio::IoStatus status = recordio::read_status(unit, recordio::list_io, read_x, read_y);
        const Place place{status.first_line, status.last_line, recordio::to_single(read_x), recordio::to_single(read_y)};
        if (status.kind == recordio::IoStatus::Kind::end_of_file) {
            if (!std::isnan(read_x)) scan[Finding::lone_value].add(place);
            return scan;
        }
        if (!status.ok()) {
            if (scan.stopped.empty()) scan.stopped = status.message;
            if (status.message != "invalid number: incomprehensible list input") {
                scan.ended = status.message;
                return scan;
            }
            // The next READ starts on the line after the word's.
            scan[Finding::not_a_number].add(place);
            continue;
        }
        const bool empty_value = std::isnan(read_x) || std::isnan(read_y);
        if (!std::isnan(read_x)) carried.x = read_x;
        if (!std::isnan(read_y)) carried.y = read_y;
        const float x = recordio::to_single(carried.x), y = recordio::to_single(carried.y);
        if (typed != nullptr) (*typed)(TypedPair{carried.x, carried.y});

        ++scan.pairs;
        if (x < 0 || y < 0) ++scan.negative;
        scan.x.add(x);
        scan.y.add(y);
        const Place pair{status.first_line, status.last_line, x, y};
        if (empty_value) scan[Finding::empty_value].add(pair);
        if (status.discarded_values) scan[Finding::extra_values].add(pair);
        if (status.first_line != status.last_line) scan[Finding::split_pair].add(pair);
        if (grid && !grid->counts(x, y)) {
            scan[Finding::outside].add(pair);
        } else if (edges && edges->differs(x, y)) {
            scan[Finding::class_edge].add(pair);
        }
    }
}

}  // namespace scanner
