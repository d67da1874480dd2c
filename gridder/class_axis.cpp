// The reciprocals of a class width, set up once for the run.
#include "class_axis.h"

#include <cmath>

namespace gridder {

ClassAxis::ClassAxis(float width, std::int32_t n)
    : width_(width),
      fixed_reciprocal_(0x1p32 / width_),
      fixed_beyond_((static_cast<double>(n) + 1.0) * 0x1p32),
#if defined(__SIZEOF_INT128__)
      rounding_reach_((static_cast<std::uint64_t>(n) + 1) << 41),
#endif
      n_(n) {
#if defined(__SIZEOF_INT128__)
    // width = m * 2^e exactly, m a whole number below 2^24, so 2^64 / (width * 10^f) is
    // 2^(64 - e) / (m * 10^f), in whole numbers.
    int e = 0;
    const auto m = static_cast<std::uint64_t>(std::ldexp(std::frexp(width_, &e), 24));
    e -= 24;
    std::uint64_t ten_power = 1;
    for (std::uint64_t& multiplier : typed_multiplier_) {
        multiplier = 0;
        if (64 - e >= 0 && 64 - e <= 127) {
            const Wide quotient = (static_cast<Wide>(1) << (64 - e)) / (static_cast<Wide>(m) * ten_power);
            if (quotient >> 64 == 0) multiplier = static_cast<std::uint64_t>(quotient);
        }
        ten_power *= 10;
    }
#endif
}

}  // namespace gridder
