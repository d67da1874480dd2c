// Lines of exactly two plain values, read in bulk beside the list-directed READ of two reals.
#pragma once

#include <cstdint>

#include "number_scanner.h"
#include "runtime.h"
#include "statement.h"
#include "statements.h"

namespace recordio {
namespace detail {

constexpr bool is_list_blank(char c) { return c == ' ' || c == '\t'; }

// A short number at p, to single precision as the READ converts it; null when not one.
[[gnu::always_inline]] inline const char* plain_real(const char* p, const char* end, float& value) {
    ShortNumber n;
    const char* after = n.scan(p, end);
    if (after != nullptr) value = NumberScanner::exact_float(n.mantissa, n.scale(), n.negative);
    return after;
}

// The line at p, when it is blanks, a short number, blanks with at most one comma among them,
// a short number, blanks with at most one comma among them, and a line end (LF or CR LF), all
// before `end`: returns the start of the next line, with the two values in x and y. Null for
// any other line (a null value, a slash, a repeat, a third value, a value on the next line, a
// lone CR, the window's end): the READ knows what those do.
[[gnu::always_inline]] inline const char* plain_pair(const char* p, const char* end, float& x, float& y) {
    while (p < end && is_list_blank(*p)) ++p;
    if ((p = plain_real(p, end, x)) == nullptr) return nullptr;
    while (p < end && is_list_blank(*p)) ++p;
    if (p < end && *p == ',') {
        ++p;
        while (p < end && is_list_blank(*p)) ++p;
    }
    if ((p = plain_real(p, end, y)) == nullptr) return nullptr;
    while (p < end && is_list_blank(*p)) ++p;
    if (p < end && *p == ',') {
        ++p;
        while (p < end && is_list_blank(*p)) ++p;
    }
    if (p < end && *p == '\r') ++p;
    return p < end && *p == '\n' ? p + 1 : nullptr;
}

// Reads the lines at the reading position that plain_pair() is sure of, calling each() after
// each line's values are in x and y, and stops at the first other line.
template <class Each>
void read_plain_pairs(int number, float& x, float& y, Each& each) {
    if (number < 0 || number >= UnitTable::count) return;
    Unit& unit = units()[number];
    if (!unit.connected() || unit.end_met()) return;
    StatementScope scope(number, Direction::reading, nullptr);  // what a report would describe
    const char* p = unit.in_pos();
    const char* const end = unit.in_end();
    std::int64_t lines = 0;
    float a, b;
    while (const char* next = plain_pair(p, end, a, b)) {
        p = next;
        ++lines;
        x = a;
        y = b;
        each();
    }
    if (lines == 0) return;
    unit.in_line_ended(lines);
    unit.in_consume(p);
}

}  // namespace detail

// The same as `while (read_or_end(unit, list_io, x, y)) each();`, with the common line of
// exactly two plain values read in bulk, in place in the unit's window and without a statement
// each; every other line, the window's end and the end of the file go through the READ.
// each() must not use the unit.
template <class Each>
void read_pairs_until_end(int unit, float& x, float& y, Each&& each) {
    for (;;) {
        detail::read_plain_pairs(unit, x, y, each);
        if (!read_or_end(unit, list_io, x, y)) return;
        each();
    }
}

}  // namespace recordio
