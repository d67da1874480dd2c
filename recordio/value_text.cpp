// One value's text read as the number scanner that every READ uses reads it.
#include "recordio/value_text.h"

#include <cstdint>

#include "number_scanner.h"

namespace recordio {

namespace {

// The commonest text, digits with at most one point and at most 15 digits in all ("39.6"), at
// once: its value m / 10^k is what the scan would make of it, rounded as to_float() rounds it.
// A loop of its own: the scan's scan_digits, made for long runs of digits, took 18 more
// instructions a value on a table's short cells (xyprep's survey 4.5 % slower).
std::optional<float> plain_decimal(std::string_view text) {
    std::uint64_t m = 0;
    int digits = 0, fraction_digits = 0;
    bool point = false;
    for (const char c : text) {
        if (static_cast<unsigned>(c - '0') < 10) {
            m = m * 10 + static_cast<unsigned>(c - '0');
            ++digits;
            fraction_digits += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || digits > 15) return std::nullopt;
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
