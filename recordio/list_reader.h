// The state of one list-directed READ: values taken from as many lines as it needs.
#pragma once

#include <cstdint>
#include <string_view>

#include "items.h"
#include "number_scanner.h"
#include "unit.h"

namespace recordio {

namespace detail {
struct Outcome;  // statement.h: where a READ found its values
}

// Scans the unit's input window in place, one pass over the bytes: each value's end is found,
// its syntax checked and its digits gathered together, and only a bounded part of any value is
// held, so a line of any length reads in memory of a fixed size.
class ListReader {
public:
    explicit ListReader(Unit& unit, ListDirected = list_io);

    // A null value (a comma with no value, r*, or anything after a slash) leaves the item
    // unchanged. The end of the file before the item fails the statement.
    void get(std::int32_t& item);
    void get(float& item);
    // The same real's nearest double, before single precision: the value as typed.
    void get(double& item);
    // Ends the statement: the rest of the line that held the last value is discarded.
    void end(detail::Outcome& status);
    // Passes the blanks and line ends before the next value, as a READ of one item does before
    // it: true when the file ends first, the unit then at its end (and the end met), as after a
    // READ that met it; false with the unit at the value. So the end of a file of values is found
    // without failing a READ there, which costs a sample of a few hundred pairs a twentieth of
    // its time.
    bool ends_before_value();

private:
    // Moves to the next value (true: in value_) or null (false).
    bool next();
    // Passes blanks and line ends; false when the file ends first (the unit at its end). With
    // stop_at_cr, a CR whose LF is not in the window counts as the value's start.
    bool reach_value(bool stop_at_cr);
    void scan_value();
    // After a value: blanks on the same line, then at most one comma belong to its separator.
    void skip_separator();
    // At a CR: true (and past it) when a LF follows, so that the two end the line.
    bool cr_ends_line();
    // More input when the window is used up; false at the end of the file.
    // (Both rare: kept out of the way of the common path.)
    [[gnu::cold]] bool more();
    [[noreturn, gnu::cold]] void failed(std::string_view op, std::string_view message);

    Unit& unit_;
    const char* p_;
    const char* end_;
    NumberScanner value_;
    bool quit_ = false;     // a slash ended the READ
    long repeat_left_ = 0;  // copies left of the value of r*c (or of the null of r*)
    std::int64_t first_line_ = 0;
    std::int64_t last_line_ = 0;
};

}  // namespace recordio
