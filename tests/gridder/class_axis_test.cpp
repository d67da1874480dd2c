// The class of a value as typed against the class of its float, the path it shortcuts.
#include "class_axis.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "rules/class_bound.h"

namespace {

using gridder::ClassAxis;
using recordio::TypedDecimal;

constexpr std::uint64_t most_digits = 99999999;  // eight digits

// The class of the typed value by the float the READ makes of it and the one bound rule.
std::int32_t class_of_float(TypedDecimal value, float width, std::int32_t n) {
    return rules::class_of(value.to_float(), width, n);
}

void expect_same_class(const ClassAxis& axis, TypedDecimal value, float width, std::int32_t n) {
    EXPECT_EQ(axis.class_of(value), class_of_float(value, width, n))
        << value.digits << " / 10^" << value.fraction_digits << ", width " << width << ", " << n << " classes";
}

// Widths as they are typed (1, 2, 0.1, 14 / n to nine digits, ...) and at the ends of single
// precision, where 2^64 / (width * 10^f) leaves 64 bits or comes near 1.
const float widths[] = {1.0f,    2.0f,  0.5f,  0.1f,   0.25f,  0.01f,  0.001f, 0.14f, 0.0518518519f, 3.7f,
                        1.0f / 3, 1e-5f, 1e-7f, 1e-30f, 100.0f, 1e4f,  1e6f,   1e7f,  1e9f,          1e12f,
                        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
const std::int32_t class_counts[] = {1, 2, 14, 27, 9999, 10000};

// Around every bound k * width that the grid has, and those just beyond it: the decimals of
// every length of fraction nearest the bound and three units of their last digit either side,
// which is where a float falls onto a bound or across it that the decimal does not reach
// (0.3 with a width of 0.1: the decimal lies below 3 widths, its float on the bound).
TEST(ClassAxis, TypedValuesAroundEveryBoundGetTheClassOfTheirFloat) {
    for (const float w : widths) {
        for (const std::int32_t n : class_counts) {
            const ClassAxis axis(w, n);
            for (const std::int32_t k : {0, 1, 2, 3, 7, n / 2, n - 1, n, n + 1, n + 2}) {
                const double bound = static_cast<double>(k) * w;
                for (int f = 0; f <= TypedDecimal::most_fraction_digits; ++f) {
                    const double scaled = std::round(bound * std::pow(10.0, f));
                    for (int step = -3; step <= 3; ++step) {
                        const double digits = scaled + step;
                        if (digits < 0 || digits > static_cast<double>(most_digits)) continue;
                        expect_same_class(axis, TypedDecimal{static_cast<std::uint64_t>(digits), f}, w, n);
                    }
                }
            }
        }
    }
}

// Every value of up to five digits with every length of fraction, over the grids that
// researchers' samples use: each class edge is met from both sides.
TEST(ClassAxis, EveryShortTypedValueGetsTheClassOfItsFloat) {
    struct Grid {
        float width;
        std::int32_t n;
    };
    for (const Grid g : {Grid{1, 14}, Grid{2, 27}, Grid{0.1f, 140}, Grid{0.14f, 100}, Grid{0.25f, 56}}) {
        const ClassAxis axis(g.width, g.n);
        for (int f = 0; f <= 4; ++f) {
            for (std::uint64_t digits = 0; digits < 100000; ++digits) {
                const TypedDecimal value{digits, f};
                ASSERT_EQ(axis.class_of(value), class_of_float(value, g.width, g.n))
                    << digits << " / 10^" << f << ", width " << g.width;
            }
        }
    }
}

TEST(ClassAxis, RandomTypedValuesAndWidthsGetTheClassOfTheirFloat) {
    std::mt19937_64 rng(20270102);
    std::uniform_int_distribution<std::uint32_t> positive_finite_bits(1, 0x7f7fffffu);
    std::uniform_int_distribution<std::int32_t> classes(1, 10000);
    std::uniform_int_distribution<std::uint64_t> digits(0, most_digits);
    std::uniform_int_distribution<int> fraction(0, TypedDecimal::most_fraction_digits);
    for (int trial = 0; trial < 300000; ++trial) {
        // Half the widths of any magnitude, half of the magnitudes typed values reach.
        const float w = trial % 2 == 0 ? std::bit_cast<float>(positive_finite_bits(rng))
                                       : static_cast<float>(std::ldexp(1.0 + std::ldexp(static_cast<double>(rng() >> 40), -24),
                                                                       static_cast<int>(rng() % 60) - 30));
        const std::int32_t n = classes(rng);
        const TypedDecimal value{digits(rng) >> (rng() % 27), fraction(rng)};
        ASSERT_EQ(ClassAxis(w, n).class_of(value), class_of_float(value, w, n))
            << value.digits << " / 10^" << value.fraction_digits << ", width " << w << ", " << n << " classes";
    }
}

}  // namespace
