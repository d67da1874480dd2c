// Converting a scanned number: the exact fast path for short decimals, else from_chars.
#include "number_scanner.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>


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

bool NumberScanner::to_int32(std::int32_t& value) const {
    constexpr std::uint64_t limit = std::uint64_t{1} << 31;
    // mantissa_ is the integer itself while it has at most 19 significant digits.
    if (kept_ > 19 || mantissa_ > (negative_ ? limit : limit - 1)) return false;
    const auto magnitude = static_cast<std::int64_t>(mantissa_);
    value = static_cast<std::int32_t>(negative_ ? -magnitude : magnitude);
    return true;
}

double NumberScanner::long_to_double() const {
    const double zero = negative_ ? -0.0 : 0.0;
    if (kept_ == 0) return zero;
    const std::int64_t e = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
    double v = 0;
    if (kept_ + e > 400) {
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
    return negative_ ? -v : v;
}

}  // namespace recordio
