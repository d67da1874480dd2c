// The classes of one direction of the grid: the class of a value, read or as typed, found fast.
#pragma once

#include <cstdint>

#include "recordio/typed_decimal.h"
#include "rules/class_bound.h"

namespace gridder {

// n classes of one width from 0, with the reciprocals of the width computed once. Each
// class_of() gives rules::class_of of the value (a typed value: of its float, as the READ makes
// it), the exact bound test run only where a quotient cannot tell. The width is finite and
// above 0, n from 1 to 10000.
class ClassAxis {
public:
    ClassAxis(float width, std::int32_t n);

    std::int32_t class_of(float value) const;
    std::int32_t class_of(recordio::TypedDecimal value) const;

private:
    double width_;
    double fixed_reciprocal_;  // 2^32 / width
    double fixed_beyond_;      // (n + 1) * 2^32: a quotient this large is outside the grid whatever its error
#if defined(__SIZEOF_INT128__)
    __extension__ using Wide = unsigned __int128;
    // For f digits after the point, 2^64 / (width * 10^f) rounded down: the digits times it is
    // the value's quotient in fixed point, 2^64 to a width. 0 where that is 2^64 or more.
    std::uint64_t typed_multiplier_[recordio::TypedDecimal::most_fraction_digits + 1];
    // How close to a bound, in units of 2^-64 of a width, a typed value's quotient may lie with
    // its float on the bound's other side: (n + 1) * 2^41.
    std::uint64_t rounding_reach_;
#endif
    std::int32_t n_;
};

// The quotient q = v * (1 / w) has a relative error of at most about two units in the last
// place of a double. A value off a bound lies at least 1 / (10001 * 2^24) of itself away from
// it, since v is a float and k * w a multiple of the width's last place, so there q falls on
// the bound's side that v is on. Only a value exactly on a bound can give a q that falls short,
// and then the exact comparison with the bound decides. The bounds k * w are exact in double
// (k has at most 14 bits, w 24, and no product leaves the range of double). A single
// precision quotient would not do: 0.7 / 0.1 gives class 8, the bounds give class 7.
//
// q is taken in fixed point, 2^32 to a width, so that the class is its top bits: below n + 1
// classes q's error is under 10001 * 2^-51 of a width, less than one unit of 2^-32, and the
// truncation loses less than one more. A q within two units of a whole number k may be a value
// on the bound k * w, or either side of it: only there does the exact test run, and nowhere
// else does the cell wait for it.
[[gnu::always_inline]] inline std::int32_t ClassAxis::class_of(float value) const {
    const double v = value;
    if (!(v >= 0.0)) return -1;  // negative, or NaN
    const double q = v * fixed_reciprocal_;
    if (!(q < fixed_beyond_)) return -1;  // beyond the grid whatever the error, or infinite
    const auto fixed = static_cast<std::uint64_t>(static_cast<std::int64_t>(q));
    auto k = static_cast<std::int32_t>(fixed >> 32);
    if (static_cast<std::uint32_t>(fixed + 2) < 4) {
        const auto bound = static_cast<std::int32_t>((fixed + 2) >> 32);
        k = rules::below_classes(v, width_, bound) ? bound - 1 : bound;
    }
    return k < n_ ? k : -1;
}

// A typed value is d / 10^f: its quotient by the width is d times 2^64 / (width * 10^f), one
// integer product, with no float made and no conversion on the way to the cell. The float the
// READ makes lies within 2^-24 of the value (relative), so below n + 1 classes it can lie on a
// bound's other side only where the quotient is within (n + 1) * 2^-24 of a width of the
// bound; the multiplier, rounded down, takes less than d * 2^-64 of a width off. Within twice
// that reach of a whole number, or where the multiplier does not fit, the float is made and
// decides as any value read. A quotient of n + 1 or more stays beyond the grid as its float
// does.
[[gnu::always_inline]] inline std::int32_t ClassAxis::class_of(recordio::TypedDecimal value) const {
#if defined(__SIZEOF_INT128__)
    const std::uint64_t multiplier = typed_multiplier_[value.fraction_digits];
    const Wide q = static_cast<Wide>(value.digits) * multiplier;
    const auto fraction = static_cast<std::uint64_t>(q);
    if (multiplier == 0 || fraction + rounding_reach_ < 2 * rounding_reach_) return class_of(value.to_float());
    const auto k = static_cast<std::uint64_t>(q >> 64);
    return k < static_cast<std::uint64_t>(n_) ? static_cast<std::int32_t>(k) : -1;
#else
    return class_of(value.to_float());
#endif
}

}  // namespace gridder
