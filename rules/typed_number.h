// A number typed at the console, on a command line or in a table, read as xybinner reads it.
#pragma once

#include <optional>
#include <string_view>

namespace rules {

// The value a list-directed READ of a real gives for the text: the nearest double, then single
// precision ("1d3" is 1000, "3.4028235e38" the largest float, "1e400" infinity). Empty when the
// text is not one number that xybinner would take (a word, a decimal comma, "r*c", blanks).
std::optional<float> typed_number(std::string_view text);

// Whether xybinner would take the text as a number (a command line's XMAX, --dx W ...).
bool is_typed_number(std::string_view text);

// Whether the text is a number that xybinner takes, finite and above 0 (a class width, an age).
bool is_positive_number(std::string_view text);

}  // namespace rules
