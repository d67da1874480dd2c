// The floor's exact fast path for short decimals, with std::from_chars for everything else.
#pragma once

#include <cstdint>

namespace bench {

// Reads the number at p in one pass and returns where it stopped, or null when it is not a
// short decimal (the caller then goes to std::from_chars). A short decimal is a sign, up to 15
// digits with at most one point, and an exponent (E or e) that leaves a power of ten up to
// 1e22: both are exact doubles, so one multiplication or division gives the nearest double.
inline const char* short_decimal(const char* p, const char* end, double& value) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction_digits = 0;
    const char* first = p;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    digits = static_cast<int>(p - first);
    if (p != end && *p == '.') {
        first = ++p;
        for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        fraction_digits = static_cast<int>(p - first);
        digits += fraction_digits;
    }
    if (digits == 0 || digits > 15) return nullptr;
    int exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool exponent_negative = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        first = p;
        for (; p != end && static_cast<unsigned>(*p - '0') < 10 && p - first < 4; ++p) exponent = exponent * 10 + (*p - '0');
        if (p == first || (p != end && static_cast<unsigned>(*p - '0') < 10)) return nullptr;
        if (exponent_negative) exponent = -exponent;
    }
    const int scale = exponent - fraction_digits;
    if (scale < -22 || scale > 22) return nullptr;
    const auto m = static_cast<double>(mantissa);
    value = scale < 0 ? m / powers[-scale] : m * powers[scale];
    if (negative) value = -value;
    return p;
}

}  // namespace bench
