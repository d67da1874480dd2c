// Scanning one sample data file as xybinner reads it: its pairs, their ranges, and what looks wrong.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "class_edges.h"
#include "grid_extent.h"

namespace scanner {

// What a spreadsheet export usually gets wrong, as it shows when the file is read pair by pair.
enum class Finding {
    extra_values,  // more than two values on a line: the rest is dropped (decimal commas)
    split_pair,    // a pair spread over two lines: a line with one value
    lone_value,    // one value left at the end of the file: not counted
    empty_value,   // a comma with no value, or a slash: the previous pair's value is taken
    outside,       // a pair that the grid would not count
    not_a_number,  // a header line or a word: xybinner stops the run here
    class_edge,    // a pair whose class is not the one that decimal arithmetic gives
};
inline constexpr std::size_t finding_kinds = 7;

// Where a finding is, and the pair read there.
struct Place {
    std::int64_t first_line = 0;
    std::int64_t last_line = 0;
    float x = 0, y = 0;
};

// How often a kind of finding occurs, and the first few places.
struct Tally {
    static constexpr std::size_t places_kept = 3;
    std::int64_t count = 0;
    std::vector<Place> first;
    void add(const Place& place);
};

struct Range {
    float min = std::numeric_limits<float>::infinity();
    float max = -std::numeric_limits<float>::infinity();
    void add(float v);
    bool empty() const { return min > max; }
};

struct SampleScan {
    std::int64_t pairs = 0;     // pairs that xybinner would read (and count, when inside the grid)
    std::int64_t negative = 0;  // pairs with a negative X or Y, which no grid counts
    Range x, y;
    std::array<Tally, finding_kinds> findings{};
    // The first failing READ's message (not_a_number, or another failure): xybinner stops the
    // run there. The scan goes on past a word, as if its line were not there, so that every
    // problem of the file shows at once; another failure ends the scan.
    std::string stopped;
    // The failure that ended the scan before the end of the file (not a word): its message.
    std::string ended;

    const Tally& operator[](Finding kind) const { return findings[static_cast<std::size_t>(kind)]; }
    Tally& operator[](Finding kind) { return findings[static_cast<std::size_t>(kind)]; }
};

// xybinner's X and Y: they keep their values from one pair to the next and from one sample to
// the next, so that an empty value takes the previous pair's, even the previous sample's. Held
// as typed (each value's nearest double); xybinner holds them in single precision, the same
// values rounded once more.
struct CarriedPair {
    double x = 0, y = 0;
};

// A pair that xybinner reads, as typed: the nearest double of each value (of the carried one
// for an empty value), before xybinner's single precision.
struct TypedPair {
    double x = 0, y = 0;
};
using PairSink = std::function<void(const TypedPair&)>;

// Reads the sample file connected to the unit to its end with xybinner's READ of X and Y. With
// a grid, the pairs that it would not count are found too, and with classes those whose class
// differs from the one of decimal arithmetic (edges: the widths as typed). With a sink, each
// pair counted in `pairs` is handed to it as typed, in the order read. The unit is left
// connected.
SampleScan scan_sample(int unit, const std::optional<GridExtent>& grid, CarriedPair& carried,
                       const ClassEdges* edges = nullptr, const PairSink* typed = nullptr);

}  // namespace scanner
