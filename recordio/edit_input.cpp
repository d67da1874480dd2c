// Parsing numbers without locale: the text is checked here and converted by std::from_chars.
#include "edit_input.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace recordio {

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_exponent_letter(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

// What scanning a decimal number found out about it.
struct Shape {
    bool negative = false;
    bool point = false;
    bool d_exponent = false;    // exponent introduced by D or d, which from_chars does not know
    long integer_digits = 0;    // significant digits before the point (for the order of magnitude)
    long exponent = 0;          // value of the exponent, clamped
    std::size_t mantissa_end = 0;  // where the exponent letter stands, or the end
    std::uint64_t mantissa = 0;    // the significant digits as an integer, while they fit
    int significant_digits = 0;    // how many digits from the first non-zero one
    long fraction_digits = 0;      // digits after the point
};

// Sign, digits with at most one point and at least one digit, then optionally an exponent:
// a letter, an optional sign, digits. The whole text must be such a number.
bool scan_decimal(std::string_view s, Shape& shape) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) shape.negative = s[i++] == '-';
    bool any_digit = false;
    bool significant = false;
    for (; i < s.size(); ++i) {
        if (is_digit(s[i])) {
            any_digit = true;
            significant = significant || s[i] != '0';
            if (!shape.point && significant) ++shape.integer_digits;
            if (shape.point) ++shape.fraction_digits;
            if (significant && ++shape.significant_digits <= 19) {
                shape.mantissa = shape.mantissa * 10 + static_cast<std::uint64_t>(s[i] - '0');
            }
        } else if (s[i] == '.' && !shape.point) {
            shape.point = true;
        } else {
            break;
        }
    }
    if (!any_digit) return false;
    shape.mantissa_end = i;
    if (i == s.size()) return true;
    if (!is_exponent_letter(s[i])) return false;
    shape.d_exponent = s[i] == 'd' || s[i] == 'D';
    ++i;
    bool exp_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
    if (i == s.size()) return false;
    long e = 0;
    for (; i < s.size(); ++i) {
        if (!is_digit(s[i])) return false;
        if (e < 100000) e = e * 10 + (s[i] - '0');
    }
    shape.exponent = exp_negative ? -e : e;
    return true;
}

// Up to 15 significant digits and a power of ten up to 1e22 are exact doubles, so one
// multiplication or division rounds to the nearest double, as from_chars would.
bool exact_fast_path(const Shape& shape, double& v) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (shape.significant_digits > 15) return false;
    const long e = shape.exponent - shape.fraction_digits;
    if (e < -22 || e > 22) return false;
    const auto m = static_cast<double>(shape.mantissa);
    v = e < 0 ? m / powers[-e] : m * powers[e];
    if (shape.negative) v = -v;
    return true;
}

// Converts checked text to the nearest double, then to single precision.
float checked_value(std::string_view s, const Shape& shape) {
    if (double fast = 0; exact_fast_path(shape, fast)) return to_single(fast);
    std::string_view text = s;
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    char buf[128];
    if (shape.d_exponent) {
        if (text.size() < sizeof buf) {
            text.copy(buf, text.size());
            const std::size_t letter = shape.mantissa_end - (s.size() - text.size());
            buf[letter] = 'e';
            text = std::string_view(buf, text.size());
        } else {
            static thread_local std::string long_text;
            long_text.assign(text);
            long_text[shape.mantissa_end - (s.size() - text.size())] = 'e';
            text = long_text;
        }
    }
    double v = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large is infinite, too small is zero: the order of magnitude decides.
        const double zero = shape.negative ? -0.0 : 0.0;
        const double inf = shape.negative ? -std::numeric_limits<double>::infinity()
                                          : std::numeric_limits<double>::infinity();
        v = shape.exponent + shape.integer_digits > 0 ? inf : zero;
    }
    return to_single(v);
}

}  // namespace

float to_single(double value) {
    constexpr double largest = std::numeric_limits<float>::max();
    // From half a unit in the last place above the largest float, rounding gives infinity.
    constexpr double overflow = largest + 0x1p103;
    if (std::fabs(value) > largest) {
        if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
        const float big = std::fabs(value) >= overflow ? std::numeric_limits<float>::infinity()
                                                       : std::numeric_limits<float>::max();
        return value < 0 ? -big : big;
    }
    return static_cast<float>(value);
}

ValueError parse_list_integer(std::string_view token, std::int32_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    const std::size_t first = i;
    while (i < token.size() && is_digit(token[i])) ++i;
    if (i == token.size() && i > first) {
        std::int64_t magnitude = 0;
        for (std::size_t k = first; k < i; ++k) {
            magnitude = magnitude * 10 + (token[k] - '0');
            if (magnitude > (std::int64_t{1} << 31)) return ValueError::bad_integer;
        }
        const std::int64_t v = negative ? -magnitude : magnitude;
        if (v > std::numeric_limits<std::int32_t>::max()) return ValueError::bad_integer;
        value = static_cast<std::int32_t>(v);
        return ValueError::none;
    }
    Shape shape;
    return scan_decimal(token, shape) ? ValueError::bad_integer : ValueError::incomprehensible;
}

ValueError parse_list_real(std::string_view token, float& value) {
    Shape shape;
    if (!scan_decimal(token, shape)) return ValueError::incomprehensible;
    value = checked_value(token, shape);
    return ValueError::none;
}

bool parse_f_field(std::string_view field, int digits, float& value) {
    std::string packed;
    for (char c : field) {
        if (c != ' ') packed += c;
    }
    if (packed.empty() || packed == "+" || packed == "-") {
        value = 0.0f;
        return true;
    }
    Shape shape;
    if (!scan_decimal(packed, shape)) return false;
    if (!shape.point && digits > 0) {
        // No point: the last d digits of the mantissa are the fraction.
        std::string mantissa = packed.substr(0, shape.mantissa_end);
        const std::size_t sign = (mantissa[0] == '+' || mantissa[0] == '-') ? 1 : 0;
        const auto d = static_cast<std::size_t>(digits);
        if (mantissa.size() - sign < d) mantissa.insert(sign, d - (mantissa.size() - sign), '0');
        mantissa.insert(mantissa.size() - d, 1, '.');
        packed = mantissa + packed.substr(shape.mantissa_end);
        shape = Shape{};
        scan_decimal(packed, shape);
    }
    value = checked_value(packed, shape);
    return true;
}

}  // namespace recordio
