// One value from input text: list-directed integers and reals, and the F edit's field.
#pragma once

#include <cstdint>
#include <string_view>

namespace recordio {

enum class ValueError {
    none,
    incomprehensible,  // not a number at all
    bad_integer,       // a number, but not an integer (a point, an exponent, or too large)
};

// A list-directed integer: a sign and digits only.
ValueError parse_list_integer(std::string_view token, std::int32_t& value);

// A list-directed real: a sign, digits, a point and an exponent introduced by E, e, D or d,
// read as the nearest double and then rounded to single precision.
ValueError parse_list_real(std::string_view token, float& value);

// An Fw.d input field: blanks ignored, the last d digits taken as the fraction when there is no
// point, an empty field read as zero. Returns false for a character that cannot stand there.
bool parse_f_field(std::string_view field, int digits, float& value);

// Rounds a double to the nearest single-precision value; beyond the largest float, infinity.
float to_single(double value);

}  // namespace recordio
