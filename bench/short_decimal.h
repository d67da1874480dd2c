// The floor's exact fast path for short decimals, with std::from_chars for everything else.
#pragma once

#include <cstdint>

namespace bench {

// Up to 15 digits and a power of ten up to 1e22 are exact doubles, so one multiplication or
// division gives the nearest double. Returns false for any other text, which then goes to
// std::from_chars. The text is a sign, digits with at most one point, and an exponent (E or e).
inline bool short_decimal(const char* first, const char* last, double& value) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (p != last && (*p == '-' || *p == '+')) ++p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction_digits = 0;
    bool point = false;
    for (; p != last; ++p) {
        if (*p >= '0' && *p <= '9') {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
            ++digits;
            fraction_digits += point ? 1 : 0;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0 || digits > 15) return false;
    int exponent = 0;
    if (p != last) {
        if (*p != 'e' && *p != 'E') return false;
        ++p;
        const bool exponent_negative = p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+')) ++p;
        if (p == last) return false;
        for (; p != last; ++p) {
            if (*p < '0' || *p > '9' || exponent > 1000) return false;
            exponent = exponent * 10 + (*p - '0');
        }
        if (exponent_negative) exponent = -exponent;
    }
    const int scale = exponent - fraction_digits;
    if (scale < -22 || scale > 22) return false;
    const auto m = static_cast<double>(mantissa);
    value = scale < 0 ? m / powers[-scale] : m * powers[scale];
    if (negative) value = -value;
    return true;
}

}  // namespace bench
