// One value's text read as the number scanner that every READ uses reads it.
#include "recordio/value_text.h"

#include <cstdint>

#include "number_scanner.h"

namespace recordio {

namespace {

// The commonest text, digits with at most one point and at most 15 digits in all ("39.6"), at
// once, by the scan's own digit reading: its value m / 10^k is what the scan would make of it,
// rounded as to_float() rounds it.
std::optional<float> plain_decimal(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    std::uint64_t m = 0;
    const char* q = scan_digits(p, end, m);
    int fraction_digits = 0;
    const bool point = q < end && *q == '.';
    if (point) {
        const char* fraction = q + 1;
        q = scan_digits(fraction, end, m);
        fraction_digits = static_cast<int>(q - fraction);
    }
    const std::ptrdiff_t digits = q - p - (point ? 1 : 0);
    if (q != end || digits == 0 || digits > 15) return std::nullopt;
    return NumberScanner::fraction_float(m, fraction_digits);
}

}  // namespace

std::optional<float> real_value(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.size() <= 16) {  // 15 digits and a point at most
        if (const std::optional<float> plain = plain_decimal(text)) return plain;
    }
    NumberScanner scanner;
    scanner.start(false);
    const char* end = text.data() + text.size();
    if (scanner.feed(text.data(), end) != end || scanner.bad() || !scanner.is_real()) return std::nullopt;
    return scanner.to_float();
}

}  // namespace recordio
