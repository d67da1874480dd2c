// What a table cell holds as a measurement or an age: a number as typed, a missing value, or a word.
#pragma once

#include <string>
#include <string_view>

namespace prep {

struct CellValue {
    enum class Kind { number, empty, missing_word, not_a_number, too_large };
    Kind kind = Kind::empty;
    // For a number: its text with a decimal comma turned into a point, otherwise as typed.
    std::string text;
    float value = 0;  // for a number: the value xybinner's READ gives it
    bool decimal_comma = false;
};

// decimal_commas: the table's delimiter is not a comma, so "39,6" is the number 39.6. A number
// is what xybinner's READ takes as a real (rules::typed_number: "1d3" and "3.4028235e38" are
// numbers); one that single precision cannot hold ("1e400") is too large, as the READ fails on it.
CellValue read_cell(std::string_view cell, bool decimal_commas);
// The same into a value kept from cell to cell, whose text keeps its storage.
void read_cell(std::string_view cell, bool decimal_commas, CellValue& value);
// The same with the value's text appended to `text` (the file's storage of its pairs, so that a
// number is copied once); the kind is returned, value and decimal_comma set.
CellValue::Kind read_cell_to(std::string_view cell, bool decimal_commas, std::string& text, float& value,
                             bool& decimal_comma);

// Why a row is left out for this cell, as the report names it: "empty", "the missing-value word
// \"NA\"", "not a number: \"abc\"", "too large for single precision: \"1e400\"".
std::string left_out_reason(const CellValue& value, std::string_view cell);

// A name or a cell as the console shows it: valid UTF-8 as it is, every other byte, and the
// control characters (a NUL, a line end, an escape), as \xHH, so that no byte of a table can move
// the cursor or cut a line. keep_line_ends: line ends and tabs stay (the stem table quotes them).
std::string shown_text(std::string_view text, bool keep_line_ends = false);

}  // namespace prep
