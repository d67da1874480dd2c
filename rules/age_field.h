// An age as the converter's sample list holds it: six columns that F6.3 reads back as typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rules {

// The age, typed in Ma, written with its decimal point so that F6.3 takes the digits as they
// are ("3" becomes "    3."; without the point F6.3 would read 0.003), right-justified in six
// columns. Empty, with the reason, for an age that is not a plain decimal number, is below 0
// ("-0" is 0), is 100 Ma or more, or needs more than six columns; for the last the reason names
// the rounding that fits, or says that none does below 100 Ma.
std::optional<std::string> age_field(std::string_view typed, std::string& refused);

// Whether two ages as typed are one value ("0.5" and "0.50", "+3" and "3."); texts that are
// not plain decimal numbers are compared as they are.
bool same_age(std::string_view a, std::string_view b);

}  // namespace rules
