// One data edit on one value: the exact text that list-directed and formatted output write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format.h"
#include "items.h"
#include "record_output.h"

namespace recordio {

// One data edit of a formatted WRITE on one item: the one place where the kinds of edits and
// the kinds of items meet. F takes a real, I an integer, A characters; any other pair fails
// the statement.
// (Inline: a row of a grid file is thousands of items, and the item's kind is known where it is
// written.)
void write_edit(RecordOutput& out, const EditDescriptor& edit, const OutItem& item);

// Longest text of a list-directed real: blank, sign, "%.9G" magnitude with its point.
inline constexpr std::size_t list_real_capacity = 24;

// A real item of list-directed output: a blank, a blank or a minus sign, then the magnitude
// as "%.9G" prints it with a decimal point added where it has none ("3.", "1.E+10", "0.").
// Returns the length written to out.
std::size_t list_real_text(float value, char* out);

// How many decimal digits a magnitude has.
inline std::size_t decimal_digits(std::uint32_t m) {
    std::size_t n = 1;
    for (std::uint32_t limit = 10; n < 10 && m >= limit; limit *= 10) ++n;
    return n;
}

// Writes the decimal digits of m so that they end just before `end`; returns where they begin.
inline char* digits_before(char* end, std::uint32_t m) {
    do {
        *--end = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    return end;
}

// The edits write exactly the w columns of their field.
// Fw.d: "%#.*f" right-justified in w columns; an all-zero negative value has no sign; the zero
// before the point is dropped when the field is exactly one column too narrow for it; otherwise
// a value that does not fit fills the field with asterisks.
void edit_f(char* field, std::size_t w, float value, int digits);
// Iw: right-justified, asterisks when the value does not fit.
void edit_i(char* field, std::size_t w, std::int32_t value);
// Aw: the first w characters of a longer item, blanks on the left of a shorter one.
void edit_a(char* field, std::size_t w, std::string_view item);

inline void write_edit(RecordOutput& out, const EditDescriptor& edit, const OutItem& item) {
    const auto w = static_cast<std::size_t>(edit.width);
    switch (edit.kind) {
        case Edit::F:
            if (item.kind == OutItem::Kind::real) return edit_f(out.extend(w), w, item.real, edit.digits);
            break;
        case Edit::I:
            if (item.kind == OutItem::Kind::integer) return edit_i(out.extend(w), w, item.integer);
            break;
        case Edit::A:
            if (item.kind != OutItem::Kind::chars) break;
            if (edit.width == 0) return out.append(item.chars);  // A without a width: the whole item
            return edit_a(out.extend(w), w, item.chars);
        default:
            break;
    }
    fail(op::fmt, message::item_mismatch);
}

}  // namespace recordio
