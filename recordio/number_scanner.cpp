// Converting a scanned number: the exact fast path for short decimals, else from_chars.
#include "number_scanner.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "edit_input.h"

namespace recordio {

bool NumberScanner::repeat_mark() {
    // r*: r is digits only, 1 to 10^9.
    const bool count_ok = allow_repeat_ && !repeated() && !sign_ && kept_ <= 10 && mantissa_ >= 1 &&
                          mantissa_ <= 1'000'000'000;
    if (!count_ok) {
        phase_ = Phase::bad;
        return false;
    }
    const auto count = static_cast<long>(mantissa_);
    start(true);
    repeat_count_ = count;
    return true;
}

bool NumberScanner::is_real() const {
    return mantissa_digit_ &&
           (phase_ == Phase::integer_digits || phase_ == Phase::fraction || phase_ == Phase::exponent_digits);
}

bool NumberScanner::to_int32(std::int32_t& value) const {
    constexpr std::uint64_t limit = std::uint64_t{1} << 31;
    // mantissa_ is the integer itself while it has at most 19 significant digits.
    if (kept_ > 19 || mantissa_ > (negative_ ? limit : limit - 1)) return false;
    const auto magnitude = static_cast<std::int64_t>(mantissa_);
    value = static_cast<std::int32_t>(negative_ ? -magnitude : magnitude);
    return true;
}

float NumberScanner::to_float() const {
    const double zero = negative_ ? -0.0 : 0.0;
    if (kept_ == 0) return static_cast<float>(zero);
    const std::int64_t e = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
    double v = 0;
    if (kept_ <= 15 && !sticky_ && e >= -22 && e <= 22) {
        // Up to 15 digits and a power of ten up to 1e22 are exact doubles, so one multiplication
        // or division rounds to the nearest double, as from_chars would.
        static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const auto m = static_cast<double>(mantissa_);
        v = e < 0 ? m / powers[-e] : m * powers[e];
    } else if (kept_ + e > 400) {
        v = std::numeric_limits<double>::infinity();
    } else if (kept_ + e < -400) {
        v = 0;
    } else {
        // The kept digits, and a last digit 1 standing for the non-zero digits after them: no
        // double lies between that value and the whole one, so both round alike.
        std::string text(digits_, static_cast<std::size_t>(kept_));
        std::int64_t exponent = e;
        if (sticky_) {
            text += '1';
            --exponent;
        }
        text += 'e';
        text += std::to_string(exponent);
        const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
        if (result.ec == std::errc::result_out_of_range) {
            v = kept_ + e > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        }
    }
    return to_single(negative_ ? -v : v);
}

}  // namespace recordio
