// Number forms checked character by character; values by strtod and the processor's rounding.
#include "decimal_model.h"

#include <cstdlib>
#include <string>

namespace fuzzmodel {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Where a real's mantissa ends (sign, digits, one point, at least one digit), or npos.
std::size_t mantissa_end(std::string_view t) {
    // Stops at the first character that cannot extend the mantissa: in "+1.2.3" that is the second
    // point, index 4. Text such as "-." has no digit and gives npos.
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digits = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (digit(t[i])) {
            digits = true;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    return digits ? i : std::string_view::npos;
}

// The whole text must match. After the mantissa an exponent letter is required, so "1+5" is
// refused, and so are "1.5d" and "1e+", which have no exponent digits.
bool real_form(std::string_view t) {
    std::size_t i = mantissa_end(t);
    if (i == std::string_view::npos) return false;
    if (i == t.size()) return true;
    if (t[i] != 'e' && t[i] != 'E' && t[i] != 'd' && t[i] != 'D') return false;
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i) {
        if (!digit(t[i])) return false;
    }
    return true;
}

}  // namespace

float nearest_float(const char* decimal) {
    const double nearest = std::strtod(decimal, nullptr);
    // volatile keeps the compiler from folding the conversion, so it is done at run time.
    const volatile double d = nearest;  // rounded to single precision by the processor
    return static_cast<float>(d);
}

std::optional<float> list_real(std::string_view text) {
    if (!real_form(text)) return std::nullopt;
    std::string decimal(text);
    // strtod knows no d exponent, so "1d3" is handed over as "1e3".
    for (char& c : decimal) {
        if (c == 'd' || c == 'D') c = 'e';
    }
    return nearest_float(decimal.c_str());
}

// `value` is written only when the result is IntegerText::value; a lone sign or empty text is
// `other`.
IntegerText list_integer(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
    if (i == text.size()) return IntegerText::other;
    std::int64_t magnitude = 0;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (!digit(text[k])) return real_form(text) ? IntegerText::real_form : IntegerText::other;
        // Accumulation stops above 2^32, so the magnitude never exceeds 42949672969 and cannot
        // overflow 64 bits, yet stays out of the 32-bit range. The scan still goes on, because a
        // later character can change the answer: "99999999999.5" is a real form, not out of range.
        if (magnitude <= (std::int64_t{1} << 32)) magnitude = magnitude * 10 + (text[k] - '0');
    }
    const std::int64_t v = negative ? -magnitude : magnitude;
    if (v < INT32_MIN || v > INT32_MAX) return IntegerText::out_of_range;
    value = static_cast<std::int32_t>(v);
    return IntegerText::value;
}

}  // namespace fuzzmodel
