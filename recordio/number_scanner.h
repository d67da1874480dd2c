// One number of input text scanned once: its syntax checked and its digits kept as it is read.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace recordio {

// Rounds a double to the nearest single-precision value; beyond the largest float, infinity.
inline float to_single(double value) {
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
// A short number, scanned in one pass and kept in registers: a sign, at most 15 digits with at
// most one point, an exponent of one or two digits, and a value m * 10^e with e from -22 to 22.
struct ShortNumber {
    std::uint64_t mantissa = 0;  // every digit, as an integer
    int fraction_digits = 0;
    int exponent = 0;
    bool negative = false, sign = false, point = false, exponent_letter = false;

    // Scans the number at p and returns where it ends, before a character that ends a value
    // and before `end`; null (and nothing certain) for any other text.
    const char* scan(const char* p, const char* end);
    // value = mantissa * 10^scale()
    int scale() const { return exponent - fraction_digits; }

private:
    // The common digits, point and digits that end within the 8 bytes at p, in one step.
    bool one_word(const char*& p, const char* end);
};

// A number is a sign, digits with at most one point and at least one digit, then optionally an
// exponent: E, e, D or d, an optional sign, digits. In list-directed input "r*c" stands for r
// copies of c, and "r*" for r null values.
//
// The scan can be fed its text in pieces (a value may cross the end of a block of input), and
// keeps a bounded amount of it: the first max_kept significant digits, and whether any digit
// after them is not zero. That is enough to round to the nearest double exactly, so a value of
// any length reads as it would whole, in memory of a fixed size.
class NumberScanner {
public:
    void start(bool allow_repeat);

    // Scans text from p up to end and returns where it stopped: at end, or before the first
    // character that ends a value (blank, tab, comma, slash, CR, LF), or at the character that
    // made the text no number at all (then bad() is true).
    const char* feed(const char* p, const char* end);
    // Starts and scans the common value that is a short number ended before `end`; null (and
    // nothing scanned) for any other value.
    const char* feed_short(const char* p, const char* end);
    // A character that ends no value and belongs to no number (a CR inside a value).
    void take_bad_character() { phase_ = Phase::bad; }

    bool bad() const { return phase_ == Phase::bad; }
    // Nothing after "r*": r null values.
    bool empty() const { return phase_ == Phase::start; }
    bool is_real() const {
        return mantissa_digit_ &&
               (phase_ == Phase::integer_digits || phase_ == Phase::fraction || phase_ == Phase::exponent_digits);
    }
    bool is_integer() const { return phase_ == Phase::integer_digits; }
    // "r*c" or "r*": the count r (at least 1).
    bool repeated() const { return repeat_count_ > 0; }
    long repeat_count() const { return repeat_count_; }

    // The nearest double, then rounded to single precision. Requires is_real().
    float to_float() const;
    // m * 10^e rounded as to_float() does, for m below 10^15 and e from -22 to 22.
    static float exact_float(std::uint64_t m, std::int64_t e, bool negative);
    // m / 10^k rounded as to_float() does, for m below 10^15 and k from 0 to 22.
    static float fraction_float(std::uint64_t m, int k);
    // The nearest double. Requires is_real().
    double to_double() const;
    // The integer, or false when it does not fit 32 bits. Requires is_integer().
    bool to_int32(std::int32_t& value) const;
    // An F field without a point: its last d digits are the fraction.
    void imply_decimals(int d) {
        if (!point_) scale_ -= d;
    }

private:
    enum class Phase : unsigned char {
        start, sign, integer_digits, fraction, exponent_letter, exponent_sign, exponent_digits, bad
    };
    static constexpr int max_kept = 800;
    // An exponent's digits stop counting here: far beyond the count of digits any text can have
    // (the scale moves by one per digit), so the sum of scale and exponent still tells overflow,
    // underflow or the value itself exactly as the whole exponent would.
    static constexpr std::int64_t exponent_limit = std::int64_t{1} << 60;

    void digit(int d, bool fraction);
    bool repeat_mark();
    // Where the number stops at p: at the end of the value, or at a character that makes it
    // no number at all.
    const char* stop(const char* p);
    double long_to_double() const;

    Phase phase_ = Phase::start;
    bool allow_repeat_ = false;
    bool negative_ = false;
    bool sign_ = false;
    bool point_ = false;
    bool mantissa_digit_ = false;   // a digit before the exponent
    bool exponent_negative_ = false;
    bool sticky_ = false;           // a digit after the kept ones is not zero
    int kept_ = 0;                  // significant digits kept in digits_
    std::uint64_t mantissa_ = 0;    // the first 19 kept digits as an integer
    std::int64_t scale_ = 0;        // value = (kept digits as an integer) * 10^(scale + exponent)
    std::int64_t exponent_ = 0;     // saturated at exponent_limit
    long repeat_count_ = 0;
    char digits_[max_kept];  // only the first kept_ are set
};

inline void NumberScanner::start(bool allow_repeat) {
    phase_ = Phase::start;
    allow_repeat_ = allow_repeat;
    negative_ = sign_ = point_ = mantissa_digit_ = exponent_negative_ = sticky_ = false;
    kept_ = 0;
    mantissa_ = 0;
    scale_ = 0;
    exponent_ = 0;
    repeat_count_ = 0;
}

// Whether a character ends a list-directed value: blank, tab, comma, slash, CR, LF.
namespace detail {
struct ValueEnds {
    bool table[256] = {};
    constexpr ValueEnds() {
        for (const char c : {' ', '\t', ',', '/', '\n', '\r'}) table[static_cast<unsigned char>(c)] = true;
    }
};
inline constexpr ValueEnds value_ends{};
}  // namespace detail

constexpr bool ends_value(char c) { return detail::value_ends.table[static_cast<unsigned char>(c)]; }

inline const char* NumberScanner::stop(const char* p) {
    if (!ends_value(*p)) phase_ = Phase::bad;
    return p;
}

// Up to 15 digits and a power of ten up to 1e22 are exact doubles, so one multiplication or
// division rounds to the nearest double, as from_chars would.
inline double exact_double(std::uint64_t m, std::int64_t e, bool negative) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const auto d = static_cast<double>(m);
    const double v = e < 0 ? d / powers[-e] : d * powers[e];
    return negative ? -v : v;
}

inline double NumberScanner::to_double() const {
    const std::int64_t e = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
    if (kept_ <= 15 && !sticky_ && e >= -22 && e <= 22) return exact_double(mantissa_, e, negative_);
    return long_to_double();
}

inline float NumberScanner::fraction_float(std::uint64_t m, int k) {
    // The nearest double of m / 10^k, rounded to single precision, mostly without a division:
    // m times the nearest double of 10^-k is within 2.5 units in the last place of that
    // nearest double, so where no double six places either side of the product is halfway
    // between two floats (its low 29 bits 2^28: the value is far from the subnormals and
    // from overflow here), that float is the one. Only next to a float's midpoint (or on
    // it) does the division decide. For k = 0 the product is m itself (rounded to a double once).
    static constexpr double tenths[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                        1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                        1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
    const double product = static_cast<double>(m) * tenths[k];
    const std::uint64_t low = std::bit_cast<std::uint64_t>(product) & ((std::uint64_t{1} << 29) - 1);
    if (low - ((std::uint64_t{1} << 28) - 6) > 12) return static_cast<float>(product);
    return to_single(exact_double(m, -k, false));
}

inline float NumberScanner::exact_float(std::uint64_t m, std::int64_t e, bool negative) {
    if (e < 0 && m != 0) {
        const float f = fraction_float(m, static_cast<int>(-e));
        return negative ? -f : f;
    }
    return to_single(exact_double(m, e, negative));
}

inline float NumberScanner::to_float() const {
    const std::int64_t e = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
    if (kept_ <= 15 && !sticky_ && e >= -22 && e <= 22) return exact_float(mantissa_, e, negative_);
    return to_single(long_to_double());
}

inline void NumberScanner::digit(int d, bool fraction) {
    mantissa_digit_ = true;
    if (kept_ == 0 && d == 0) {
        if (fraction) --scale_;  // a leading zero after the point only moves the point
        return;
    }
    if (kept_ < max_kept) {
        digits_[kept_++] = static_cast<char>('0' + d);
        if (kept_ <= 19) mantissa_ = mantissa_ * 10 + static_cast<std::uint64_t>(d);
        if (fraction) --scale_;
    } else {
        if (!fraction) ++scale_;
        if (d != 0) sticky_ = true;
    }
}

// Digits eight at a time: a word of 8 bytes, first byte lowest, each byte xor '0' (a digit's
// byte is then 0 to 9, any other byte more).
namespace swar {
// The top bit of every byte of 10 or more; a carry starts only at such a byte, so the lowest
// bit set is exact.
inline std::uint64_t others(std::uint64_t d) { return ((d + 0x7676767676767676) | d) & 0x8080808080808080; }
// The value of the lowest n digit bytes (n from 1 to 8).
// The value of a word of digit bytes at its top, the first of them lowest, zeros below them.
inline std::uint64_t top_value(std::uint64_t d) {
    d = d * 10 + (d >> 8);
    return ((d & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
            ((d >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >> 32;
}
inline std::uint64_t value(std::uint64_t d, int n) {
    return top_value(d << (64 - 8 * n));  // the digits at the top, zeros (leading digits) below
}
inline std::uint64_t load(const char* p) {
    std::uint64_t d;
    std::memcpy(&d, p, 8);
    return d ^ 0x3030303030303030;
}
constexpr bool on = std::endian::native == std::endian::little;
}  // namespace swar

// The digits from p on, added to m: returns the first byte that is no digit (or end).
inline const char* scan_digits(const char* p, const char* end, std::uint64_t& m) {
    static constexpr std::uint64_t powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    while (swar::on && end - p >= 8) {
        const std::uint64_t d = swar::load(p);
        const int n = std::countr_zero(swar::others(d)) / 8;
        if (n == 0) return p;
        m = m * powers[n] + swar::value(d, n);
        p += n;
        if (n < 8) return p;
    }
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) m = m * 10 + static_cast<unsigned>(*p - '0');
    return p;
}

inline bool ShortNumber::one_word(const char*& p, const char* end) {
    if (!swar::on || end - p < 8) return false;
    const std::uint64_t d = swar::load(p);
    const std::uint64_t others = swar::others(d);
    const int n = std::countr_zero(others) / 8;
    if (n > 6 || ((d >> (8 * n)) & 0xFF) != ('.' ^ '0')) return false;
    const int k = std::countr_zero(others >> (8 * n + 8)) / 8;  // the point carries nothing
    if (k == 8) return false;  // no end in the word: the fraction may go on after it
    const std::uint64_t fraction = (d >> (8 * n + 8)) & ((std::uint64_t{1} << (8 * k)) - 1);
    if (n + k > 0) mantissa = swar::value((d & ((std::uint64_t{1} << (8 * n)) - 1)) | fraction << (8 * n), n + k);
    point = true;
    fraction_digits = k;
    p += n + 1 + k;
    return true;
}

[[gnu::always_inline]] inline const char* ShortNumber::scan(const char* p, const char* end) {
    negative = p < end && *p == '-';
    sign = negative || (p < end && *p == '+');
    const char* const first = p + (sign ? 1 : 0);
    const char* q = first;
    if (!one_word(q, end)) {
        q = scan_digits(q, end, mantissa);
        point = q < end && *q == '.';
        if (point) {
            const char* fraction = ++q;
            q = scan_digits(q, end, mantissa);
            fraction_digits = static_cast<int>(q - fraction);
        }
    }
    const std::ptrdiff_t digits = q - first - (point ? 1 : 0);
    if (q == end || digits == 0 || digits > 15) return nullptr;
    const char c = *q | 0x20;  // E and D as e and d
    exponent_letter = c == 'e' || c == 'd';
    if (exponent_letter) {
        const bool exponent_sign = ++q < end && (*q == '+' || *q == '-');
        const bool exponent_negative = exponent_sign && *q == '-';
        q += exponent_sign ? 1 : 0;
        const char* digit = q;
        for (; q < end && q - digit < 3 && static_cast<unsigned>(*q - '0') < 10; ++q) exponent = exponent * 10 + (*q - '0');
        if (q == end || q == digit || q - digit > 2) return nullptr;  // longer ones: the full scan
        if (exponent_negative) exponent = -exponent;
    }
    return ends_value(*q) && scale() >= -22 && scale() <= 22 ? q : nullptr;
}

inline const char* NumberScanner::feed_short(const char* p, const char* end) {
    ShortNumber n;
    const char* q = n.scan(p, end);
    if (q == nullptr) return nullptr;
    start(false);  // then the state as feed() would leave it
    phase_ = n.exponent_letter ? Phase::exponent_digits : n.point ? Phase::fraction : Phase::integer_digits;
    negative_ = n.negative, sign_ = n.sign, point_ = n.point, mantissa_digit_ = true;
    kept_ = n.mantissa == 0 ? 0 : 15;  // at most 15 digits: the value is exact in mantissa_
    mantissa_ = n.mantissa;
    scale_ = n.scale();
    return q;
}

inline const char* NumberScanner::feed(const char* p, const char* end) {
    for (; p < end; ++p) {
        const char c = *p;
        const auto d = static_cast<unsigned>(c - '0');
        switch (phase_) {
            case Phase::start:
            case Phase::sign:
                if (d < 10) {
                    digit(static_cast<int>(d), false);
                    phase_ = Phase::integer_digits;
                } else if (c == '.') {
                    point_ = true;
                    phase_ = Phase::fraction;
                } else if ((c == '+' || c == '-') && phase_ == Phase::start) {
                    negative_ = c == '-';
                    sign_ = true;
                    phase_ = Phase::sign;
                } else {
                    return stop(p);
                }
                break;
            case Phase::integer_digits:
            case Phase::fraction:
                if (d < 10) {
                    digit(static_cast<int>(d), phase_ == Phase::fraction);
                } else if (c == '.' && phase_ == Phase::integer_digits) {
                    point_ = true;
                    phase_ = Phase::fraction;
                } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && mantissa_digit_) {
                    phase_ = Phase::exponent_letter;
                } else if (c == '*' && phase_ == Phase::integer_digits) {
                    if (!repeat_mark()) return p;
                } else {
                    return stop(p);
                }
                break;
            case Phase::exponent_letter:
            case Phase::exponent_sign:
            case Phase::exponent_digits:
                if (d < 10) {
                    exponent_ = exponent_ < exponent_limit / 10 ? exponent_ * 10 + d : exponent_limit;
                    phase_ = Phase::exponent_digits;
                } else if ((c == '+' || c == '-') && phase_ == Phase::exponent_letter) {
                    exponent_negative_ = c == '-';
                    phase_ = Phase::exponent_sign;
                } else {
                    return stop(p);
                }
                break;
            case Phase::bad:
                return p;
        }
    }
    return p;
}

}  // namespace recordio
