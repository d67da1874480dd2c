// A second, simple reading of the number forms of list-directed input, for the fuzz targets.
//
// Written apart from the runtime on purpose: the text is checked against the forms a number may
// take, and a real is converted by strtod (the process stays in the "C" locale) to
// the nearest double, then by the processor to the nearest float.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fuzzmodel {

// A list-directed real: a sign, digits with at most one point and at least one digit, then
// optionally E, e, D or d, a sign and digits. nullopt for any other text.
std::optional<float> list_real(std::string_view text);

// A list-directed integer: a sign and digits only, within 32 bits.
enum class IntegerText { value, real_form, out_of_range, other };
IntegerText list_integer(std::string_view text, std::int32_t& value);

// The decimal digits with a point, as strtod reads them, to the nearest float.
float nearest_float(const char* decimal);

}  // namespace fuzzmodel
