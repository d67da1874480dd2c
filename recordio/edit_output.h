// One data edit on one value: the exact text that list-directed and formatted output write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "format.h"
#include "items.h"

namespace recordio {

// One data edit of a formatted WRITE on one item: the one place where the kinds of edits and
// the kinds of items meet. F takes a real, I an integer, A characters; any other pair fails
// the statement.
void write_edit(std::string& out, const EditDescriptor& edit, const OutItem& item);

// Longest text of a list-directed real: blank, sign, "%.9G" magnitude with its point.
inline constexpr std::size_t list_real_capacity = 24;

// A real item of list-directed output: a blank, a blank or a minus sign, then the magnitude
// as "%.9G" prints it with a decimal point added where it has none ("3.", "1.E+10", "0.").
// Returns the length written to out.
std::size_t list_real_text(float value, char* out);

// The digits of an integer item (without blank or sign); returns their count.
std::size_t integer_digits(std::int64_t magnitude, char* out);

// Fw.d: "%#.*f" right-justified in w columns; an all-zero negative value has no sign; the zero
// before the point is dropped when the field is exactly one column too narrow for it; otherwise
// a value that does not fit fills the field with asterisks.
void append_f(std::string& out, float value, int width, int digits);

// Iw: right-justified, asterisks when the value does not fit.
void append_i(std::string& out, std::int32_t value, int width);

// Aw: the first w characters of a longer item, blanks on the left of a shorter one;
// width 0 (A without a width) writes the whole item.
void append_a(std::string& out, std::string_view item, int width);

}  // namespace recordio
