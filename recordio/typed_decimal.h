// A value of the commonest line as it was typed: its digits and how many follow the point.
#pragma once

#include <cstdint>

#include "number_scanner.h"

namespace recordio {

// At most eight digits, at most seven of them after the point, no sign and no exponent: a
// value from 0 to 99,999,999 that a program may take as it stands (digits / 10^fraction_digits)
// or as the float the READ makes of it.
struct TypedDecimal {
    std::uint64_t digits = 0;
    int fraction_digits = 0;

    static constexpr int most_fraction_digits = 7;

    float to_float() const { return NumberScanner::fraction_float(digits, fraction_digits); }
};

// A value handed over as typed or as read, as the READ converts it.
inline float float_of(TypedDecimal value) { return value.to_float(); }
inline float float_of(float value) { return value; }

}  // namespace recordio
