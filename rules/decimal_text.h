// Numbers as the researcher typed them: exact decimal arithmetic on their digits, without binary rounding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rules {

// digits times 10^exponent, exactly. At most 18 significant digits.
struct Decimal {
    std::uint64_t digits = 0;
    int exponent = 0;
};

// A decimal number as typed ("4.3", "0.80", "1.25E1", "60"), 0 or more; empty for anything else.
std::optional<Decimal> parse_decimal(std::string_view text);

// The shortest decimal text that reads back as the value: what the value was typed as, for any
// value typed with at most 6 significant digits.
std::string shortest_text(float value);
// The same for a double (a limit: a count of classes times a width).
std::string shortest_text(double value);

// floor(value / width), exactly; the width above 0. Saturates at 2^62.
std::int64_t decimal_floor_quotient(const Decimal& value, const Decimal& width);

// k times the number, as decimal text ("14" times "4.3" is "60.2"); empty when the text is
// not a decimal number that parse_decimal takes.
std::string decimal_times(std::string_view typed, std::int64_t k);

// A number's text as an answer at the programs' consoles: with its decimal point ("14" becomes
// "14.0", "1e+20" becomes "1.0e+20"), so that it reads the same on every keyboard and in every
// field, and a decimal comma is never needed.
std::string with_decimal_point(std::string_view number);

}  // namespace rules
