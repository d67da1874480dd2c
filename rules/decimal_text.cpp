// Decimal digits and exponents with 128-bit integers: enough for a typed number times a class count.
#include "rules/decimal_text.h"

#include <charconv>

namespace rules {

namespace {

// The __extension__ keeps pedantic builds from warning about the non-standard 128-bit type.
__extension__ typedef unsigned __int128 u128;

// Fits for n up to 38; decimal_floor_quotient asks for at most 20.
u128 power_of_ten(int n) {
    u128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

std::string u128_text(u128 v) {
    // The largest 128-bit value has 39 digits. They are filled in from the end, and the do loop
    // gives "0" for zero.
    char text[40];
    char* p = text + sizeof text;
    do {
        *--p = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0);
    return std::string(p, text + sizeof text);
}

}  // namespace

// Gathers the digits into one integer and lets the exponent place the point: "0.80" is 80 with
// exponent -2, and "1.25E1" is 125 with exponent -2 + 1 = -1.
std::optional<Decimal> parse_decimal(std::string_view text) {
    Decimal d;
    std::size_t i = 0, significant = 0, digits_seen = 0;
    if (i < text.size() && text[i] == '+') ++i;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        ++digits_seen;
        // Leading zeros do not count towards the 18 digits, but behind the point each one still
        // shifts the exponent: "0.05" is 5 with exponent -2.
        if (d.digits == 0 && c == '0') {
            if (point) --d.exponent;
            continue;
        }
        // Once 18 digits are held, only zeros may follow. Before the point each one multiplies by
        // ten; behind it they change nothing.
        if (significant == 18) {
            if (c != '0') return std::nullopt;  // more digits than the arithmetic holds
            if (!point) ++d.exponent;
            continue;
        }
        d.digits = d.digits * 10 + static_cast<std::uint64_t>(c - '0');
        ++significant;
        if (point) --d.exponent;
    }
    if (digits_seen == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        int e = 0;
        const char* begin = text.data() + i + 1;
        // from_chars takes a minus sign but no plus, so the plus is skipped by hand.
        if (begin < text.data() + text.size() && *begin == '+') ++begin;
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), e);
        if (error != std::errc() || end != text.data() + text.size() || e > 400 || e < -400) return std::nullopt;
        d.exponent += e;
        i = text.size();
    }
    if (i != text.size()) return std::nullopt;
    // Gives zero a single form, so that "0e50" also passes the exponent limit in decimal_times.
    if (d.digits == 0) d.exponent = 0;
    return d;
}

// Without a format or precision, to_chars writes the shortest digits that read back as the same
// value, in scientific form where that is shorter.
std::string shortest_text(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string shortest_text(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::int64_t decimal_floor_quotient(const Decimal& value, const Decimal& width) {
    constexpr std::int64_t saturated = std::int64_t{1} << 62;
    if (value.digits == 0) return 0;
    const int shift = value.exponent - width.exponent;
    // Both digit strings are below 10^18; a shift of 20 keeps the product below 10^38 < 2^128.
    if (shift > 20) return saturated;
    // The value's digits are below 10^18 and the divisor would be at least 10^21, so the quotient
    // is below 1.
    if (shift < -20) return 0;
    // Only one side is scaled, to bring both to the same exponent: for 3 / 0.5 the shift is 1 and
    // 30 / 5 gives 6. The width's digits must not be 0, as they become the divisor.
    const u128 numerator = static_cast<u128>(value.digits) * (shift > 0 ? power_of_ten(shift) : 1);
    const u128 denominator = static_cast<u128>(width.digits) * (shift < 0 ? power_of_ten(-shift) : 1);
    const u128 q = numerator / denominator;
    return q >= static_cast<u128>(saturated) ? saturated : static_cast<std::int64_t>(q);
}

std::string decimal_times(std::string_view typed, std::int64_t k) {
    const auto d = parse_decimal(typed);
    if (!d || k < 0 || d->exponent > 30 || d->exponent < -30) return {};
    // Below 10^18 times 2^63, so the product fits in 128 bits.
    std::string digits = u128_text(static_cast<u128>(d->digits) * static_cast<u128>(k));
    if (d->exponent >= 0) {
        // A zero product stays "0" instead of growing into "000".
        if (digits != "0") digits.append(static_cast<std::size_t>(d->exponent), '0');
        return digits;
    }
    const auto decimals = static_cast<std::size_t>(-d->exponent);
    // Built piece by piece: GCC 12 warns wrongly (-Wrestrict) about inserting into the string.
    std::string text(digits.size() <= decimals ? decimals - digits.size() + 1 : 0, '0');
    // The zeros in front leave at least one digit before the point: 3 times "0.005" is "15" with 3
    // decimals, padded to "0015" and split into "0.015".
    text.append(digits);
    std::string with_point(text, 0, text.size() - decimals);
    with_point.push_back('.');
    with_point.append(text, text.size() - decimals, decimals);
    while (with_point.back() == '0') with_point.pop_back();
    // The point stops the loop above, so zeros of the whole part survive: 4 times "2.5" goes from
    // "10.0" to "10." to "10".
    if (with_point.back() == '.') with_point.pop_back();
    return with_point;
}

std::string with_decimal_point(std::string_view number) {
    std::string text(number);
    if (text.find('.') != std::string::npos) return text;
    const auto exponent = text.find_first_of("eE");
    // The point has to go before an exponent, not at the end of the text.
    text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
    return text;
}

}  // namespace rules
