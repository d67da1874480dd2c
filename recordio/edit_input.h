// One data edit of a formatted READ: the columns it reads, and the F edit's field as a value.
#pragma once

#include <cstdint>
#include <string_view>

#include "format.h"
#include "items.h"

namespace recordio {

// The columns that one data edit of a formatted READ reads for the item: its width, or for A
// without a width the item's length.
std::size_t input_width(const EditDescriptor& edit, const InItem& item);

// One data edit of a formatted READ on one item, from its columns (those of the record from the
// edit's first column on; fewer than its width where the line ends early): the one place where
// the kinds of edits and the kinds of items meet for input. A takes characters, F a real; any
// other pair, or an F field that is no number, fails the statement. Returns the columns used.
std::size_t read_edit(std::string_view columns, std::size_t width, const EditDescriptor& edit, const InItem& item);

// An Fw.d input field: blanks ignored, the last d digits taken as the fraction when there is no
// point, an empty field read as zero. Returns false for a character that cannot stand there.
bool parse_f_field(std::string_view field, int digits, float& value);

}  // namespace recordio
