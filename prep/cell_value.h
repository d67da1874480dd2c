// What a table cell holds as a measurement or an age: a number as typed, a missing value, or a word.
#pragma once

#include <string>
#include <string_view>

namespace prep {

struct CellValue {
    enum class Kind { number, empty, missing_word, not_a_number };
    Kind kind = Kind::empty;
    // For a number: its text with a decimal comma turned into a point, otherwise as typed.
    std::string text;
    bool decimal_comma = false;
};

// decimal_commas: the table's delimiter is not a comma, so "39,6" is the number 39.6. A number
// is what xybinner's READ takes as a real: a sign, digits with at most one point, an exponent,
// and no more than single precision holds.
CellValue read_cell(std::string_view cell, bool decimal_commas);

// Why a row is left out for this cell, as the report names it: "empty", "the missing-value word
// \"NA\"", "not a number: \"abc\"".
std::string left_out_reason(const CellValue& value, std::string_view cell);

}  // namespace prep
