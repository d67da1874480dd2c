// Reading one value from its text: the scan decides what it is, then it is converted.
#include "edit_input.h"

#include <cmath>
#include <limits>
#include <string>

#include "number_scanner.h"

namespace recordio {

namespace {

// Scans the whole text as one number; false when a character of it belongs to no number.
bool scan_whole(std::string_view text, NumberScanner& scanner, bool allow_repeat) {
    scanner.start(allow_repeat);
    const char* end = text.data() + text.size();
    return scanner.feed(text.data(), end) == end && !scanner.bad();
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
    NumberScanner scanner;
    if (!scan_whole(token, scanner, false)) return ValueError::incomprehensible;
    if (scanner.is_integer()) return scanner.to_int32(value) ? ValueError::none : ValueError::bad_integer;
    return scanner.is_real() ? ValueError::bad_integer : ValueError::incomprehensible;
}

ValueError parse_list_real(std::string_view token, float& value) {
    NumberScanner scanner;
    if (!scan_whole(token, scanner, false) || !scanner.is_real()) return ValueError::incomprehensible;
    value = scanner.to_float();
    return ValueError::none;
}

bool parse_f_field(std::string_view field, int digits, float& value) {
    std::string packed;
    for (const char c : field) {
        if (c != ' ') packed += c;
    }
    if (packed.empty() || packed == "+" || packed == "-") {
        value = 0.0f;
        return true;
    }
    NumberScanner scanner;
    if (!scan_whole(packed, scanner, false) || !scanner.is_real()) return false;
    scanner.imply_decimals(digits);
    value = scanner.to_float();
    return true;
}

}  // namespace recordio
