// Lines of exactly two plain values, read in bulk beside the list-directed READ of two reals.
#pragma once

#include <cstdint>

#include "masked_pair.h"
#include "runtime.h"
#include "statements.h"

namespace recordio {
namespace detail {

// Blanks, then at most one comma and blanks: what may stand between two values and after them.
[[gnu::always_inline]] inline const char* skip_plain_separator(const char* p, const char* end) {
    for (bool comma = false;; ++p) {
        if (p == end || (*p != ' ' && *p != '\t' && (*p != ',' || comma))) return p;
        comma = comma || *p == ',';
    }
}

// The line at p, when it is blanks, a short number, a separator, a short number, a separator
// and a line end (LF or CR LF), all before `end`: returns the start of the next line, the two
// values (as the READ converts them) in x and y. Null for any other line (a null value, a
// slash, a repeat, a third value, a value on the next line, a lone CR, the window's end): the
// READ knows what those do. Byte by byte, for every line.
[[gnu::always_inline]] inline const char* scanned_pair(const char* p, const char* end, float& x, float& y) {
    ShortNumber a, b;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if ((p = a.scan(p, end)) == nullptr || (p = b.scan(skip_plain_separator(p, end), end)) == nullptr) return nullptr;
    p = skip_plain_separator(p, end);
    p += p < end && *p == '\r' ? 1 : 0;
    if (p == end || *p != '\n') return nullptr;
    x = NumberScanner::exact_float(a.mantissa, a.scale(), a.negative);
    y = NumberScanner::exact_float(b.mantissa, b.scale(), b.negative);
    return p + 1;
}

// The same: the commonest lines from masks of their bytes, every other one by the scan.
[[gnu::always_inline]] inline const char* plain_pair(const char* p, const char* end, float& x, float& y) {
    if (const char* next = masked_pair(p, end, x, y)) return next;
    return scanned_pair(p, end, x, y);
}

// Reads the lines at the reading position that plain_pair() is sure of, calling each() once the
// values of each are in x and y, up to the first other line. The unit's position passes each
// line's end before each() runs, and is taken up again after it, so each() runs between two
// READs, as in the loop it stands for.
template <class Each>
void read_plain_pairs(int number, float& x, float& y, Each& each) {
    Unit* found = units().find(number);
    if (found == nullptr || !found->connected() || found->end_met()) return;
    Unit& unit = *found;
    // Begun and ended before the first line: one statement at a time, and the READ is the latest
    // statement for a report. Not again for each line, which costs the gridder a seventh of its
    // time on plain lines: a report after each() ran a statement describes that one as the latest.
    { const StatementScope scope(number, Statement::read, nullptr); }
    const char* p = unit.in_pos();
    for (float a, b; const char* next = plain_pair(p, unit.in_end(), a, b);) {
        unit.in_lines_passed(next);
        x = a;
        y = b;
        each();
        p = unit.in_pos();
    }
}

// The lines at the reading position that plain_pair() is sure of, up to the first other line, as
// one READ: each(a, b) is given each line's values, the commonest line's as typed, every other
// line's as floats, and runs inside the READ. The unit passes the run's lines in one step when
// the run ends (or each() throws); x and y are then the last line's floats, as after the loop.
template <class Each>
void read_typed_pairs_within(int number, float& x, float& y, Each& each) {
    Unit* found = units().find(number);
    if (found == nullptr || !found->connected() || found->end_met()) return;
    const StatementScope scope(number, Statement::read, nullptr);
    struct Run {
        Unit& unit;
        float& x;
        float& y;
        const char* p;
        const char* last_typed = nullptr;  // the start of the run's last line, when it was typed
        std::int64_t lines = 0;
        ~Run() {
            if (last_typed != nullptr) {  // its values as floats only now, once for the run
                TypedDecimal a, b;
                masked_decimals(last_typed, unit.in_end(), a, b);
                x = a.to_float();
                y = b.to_float();
            }
            if (lines > 0) unit.in_lines_passed(p, lines);
        }
    } run{*found, x, y, found->in_pos()};
    const char* const end = found->in_end();
    for (;;) {
        TypedDecimal a, b;
        if (const char* next = masked_decimals(run.p, end, a, b)) {
            run.last_typed = run.p;
            run.p = next;
            ++run.lines;
            each(a, b);
            continue;
        }
        float fa, fb;
        const char* next = scanned_pair(run.p, end, fa, fb);
        if (next == nullptr) return;
        run.last_typed = nullptr;
        run.p = next;
        ++run.lines;
        x = fa;
        y = fb;
        each(fa, fb);
    }
}

// The same for an each() that runs no statement: the whole run of plain lines is one READ, each()
// runs inside it, and the unit passes the run's lines in one step when the run ends (or each()
// throws). A statement in each() is refused as inside any statement ("recursive I/O").
template <class Each>
void read_plain_pairs_within(int number, float& x, float& y, Each& each) {
    auto each_pair = [&](auto a, auto b) {
        x = float_of(a);
        y = float_of(b);
        each();
    };
    read_typed_pairs_within(number, x, y, each_pair);
}

}  // namespace detail

// The same as `while (read_or_end(unit, list_io, x, y)) each();`, with the common line of
// exactly two plain values read in bulk, in place in the unit's window; every other line, the
// window's end and the end of the file go through the READ. On both paths each() runs after its
// line's READ has ended and before the next begins, so it may run any statement, on this unit
// or another, as it may between two READs; only a call from inside a statement is refused
// ("recursive I/O"), by the first READ.
template <class Each>
void read_pairs_until_end(int unit, float& x, float& y, Each&& each) {
    for (;;) {
        detail::read_plain_pairs(unit, x, y, each);
        // The end of the file most often follows the last plain line: met without failing a READ.
        if (detail::list_input_ends(unit) || !read_or_end(unit, list_io, x, y)) return;
        each();
    }
}

// Says that each() runs no statement.
struct RunsNoStatement {};
inline constexpr RunsNoStatement runs_no_statement{};

// The same for an each(a, b) that runs no statement, which then runs inside the READ of its line
// on either path (a run of plain lines costs the unit's bookkeeping once; a statement in it is
// refused, "recursive I/O"), and takes each line's two values: those of the commonest line as
// typed (TypedDecimal), of every other line as floats, so that a program that can use a value
// as typed need not wait for its float. The unit, its line count, and x and y at the end are as
// with the loop above.
template <class Each>
void read_typed_pairs_until_end(int unit, float& x, float& y, Each&& each) {
    for (;;) {
        detail::read_typed_pairs_within(unit, x, y, each);
        if (detail::list_input_ends(unit) || !read_or_end(unit, list_io, x, y)) return;
        const detail::StatementScope scope(unit, Statement::read, nullptr);
        each(x, y);
    }
}

// The same for an each() without arguments that runs no statement: x and y hold each line's
// pair when it runs, as with the first loop.
template <class Each>
void read_pairs_until_end(int unit, float& x, float& y, RunsNoStatement, Each&& each) {
    read_typed_pairs_until_end(unit, x, y, [&](auto a, auto b) {
        x = float_of(a);
        y = float_of(b);
        each();
    });
}

}  // namespace recordio
