// Rewriting a typed age into the converter list's F6.3 columns without changing its value.
#include "rules/age_field.h"

namespace rules {

namespace {

// A plain decimal number taken apart: its whole part without leading zeros (empty for 0) and
// its fraction without trailing zeros.
struct PlainDecimal {
    bool negative = false;
    std::string whole, fraction;
    bool zero() const { return whole.empty() && fraction.empty(); }
};

// Takes one optional sign, digits and at most one point. "-007.250" gives negative, whole "7" and
// fraction "25", so two spellings of a number end up with equal parts. An exponent, a blank or a
// second point is refused, the second point because it stays in the fraction and fails the digit
// test.
std::optional<PlainDecimal> plain_decimal(std::string_view s) {
    PlainDecimal d;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        d.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::size_t point = s.find('.');
    std::string_view whole = s.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    auto digits = [](std::string_view t) { return t.find_first_not_of("0123456789") == std::string_view::npos; };
    // An empty half passes the digit test, which lets ".5" and "3." through; the size sum then
    // refuses "", "+" and ".", which have no digit at all.
    if (!digits(whole) || !digits(fraction) || whole.size() + fraction.size() == 0) return std::nullopt;
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    d.whole = whole, d.fraction = fraction;
    return d;
}

// whole.fraction as the columns hold it: "0." for zero, "3.", "12.5".
std::string columns_text(const PlainDecimal& d) {
    return (d.whole.empty() ? std::string("0") : d.whole) + "." + d.fraction;
}

// The number rounded half up to the given decimals.
PlainDecimal rounded(PlainDecimal d, std::size_t decimals) {
    // Past this line the fraction has a digit at index decimals, which the next line reads.
    if (d.fraction.size() <= decimals) return d;
    const bool up = d.fraction[decimals] >= '5';
    std::string digits = d.whole + d.fraction.substr(0, decimals);
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        // The carry ran through every kept digit, or none was kept: 9.99996 at 4 decimals turns
        // "99999" into "00000" and then "100000", and 0.7 at 0 decimals turns "" into "1".
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i - 1];
        }
    }
    PlainDecimal r;
    // Split from the end, since a carry may have lengthened the whole part: "100000" at 4 decimals
    // is "10" and "0000".
    r.whole = digits.substr(0, digits.size() - decimals);
    r.fraction = digits.substr(digits.size() - decimals);
    while (!r.whole.empty() && r.whole.front() == '0') r.whole.erase(r.whole.begin());
    while (!r.fraction.empty() && r.fraction.back() == '0') r.fraction.pop_back();
    return r;
}

constexpr std::size_t columns = 6;

}  // namespace

std::optional<std::string> age_field(std::string_view typed, std::string& refused) {
    const auto d = plain_decimal(typed);
    if (!d) {
        refused = "is not a plain decimal number in Ma";
        return std::nullopt;
    }
    // "-0.0" keeps its sign in the parsed number, so zero is let through here; columns_text never
    // writes the sign.
    if (d->negative && !d->zero()) {
        refused = "is negative";
        return std::nullopt;
    }
    // Leading zeros are already gone, so more than two digits means at least 100, while "007"
    // passes.
    if (d->whole.size() > 2) {
        refused = "is 100 Ma or more, which the converter's six columns (F6.3) cannot hold";
        return std::nullopt;
    }
    const std::string text = columns_text(*d);
    if (text.size() > columns) {
        // The most decimals whose rounding fits: 9.99996 rounds to 10.0000, one column too many.
        for (std::size_t decimals = d->fraction.size(); decimals-- > 0;) {
            const PlainDecimal r = rounded(*d, decimals);
            const std::string fits = columns_text(r);
            // The length alone is not enough: 99.9996 rounds to "100.", which is only four columns
            // but no longer below 100. It does so at 3, 2, 1 and 0 decimals, and the loop then
            // runs out.
            if (r.whole.size() <= 2 && fits.size() <= columns) {
                refused = "needs more than the converter's six columns (F6.3): round it to " +
                          std::to_string(decimals) + (decimals == 1 ? " decimal (" : " decimals (") + fits + ")";
                return std::nullopt;
            }
        }
        refused = "needs more than the converter's six columns (F6.3), and rounded to fit them it is 100 Ma, "
                  "which they cannot hold";
        return std::nullopt;
    }
    // The subtraction cannot wrap, as every longer text has returned above.
    return std::string(columns - text.size(), ' ') + text;
}

bool same_age(std::string_view a, std::string_view b) {
    const auto x = plain_decimal(a), y = plain_decimal(b);
    if (!x || !y) return a == b;
    // With equal digits, one zero check covers both numbers, so "-0" equals "0".
    return x->whole == y->whole && x->fraction == y->fraction && (x->negative == y->negative || x->zero());
}

}  // namespace rules
