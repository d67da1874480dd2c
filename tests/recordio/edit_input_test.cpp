// Reals read as the nearest double, then rounded to single precision, on every path of the parser.
#include <gtest/gtest.h>

#include <bit>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "recordio/edit_input.h"
#include "recordio/number_scanner.h"

namespace {

// Random decimals with 1 to 20 digits, a point anywhere and sometimes an exponent: short ones
// take the exact fast path, long ones and large exponents the general conversion.
std::string random_decimal(std::mt19937_64& rng) {
    std::string s;
    if (rng() % 2) s += '-';
    const int digits = 1 + static_cast<int>(rng() % 20);
    const int point = static_cast<int>(rng() % static_cast<std::uint64_t>(digits + 1));
    for (int d = 0; d < digits; ++d) {
        if (d == point) s += '.';
        s += static_cast<char>('0' + rng() % 10);
    }
    if (rng() % 3 == 0) s += 'e' + std::to_string(static_cast<int>(rng() % 90) - 45);
    return s;
}

TEST(EditInput, ListRealsAreTheNearestDoubleRoundedToSingle) {
    std::mt19937_64 rng(20261220);
    for (int k = 0; k < 200000; ++k) {
        const std::string text = random_decimal(rng);
        float ours = 0;
        ASSERT_EQ(recordio::parse_list_real(text, ours), recordio::ValueError::none) << text;
        double nearest = 0;
        std::from_chars(text.data(), text.data() + text.size(), nearest);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ours), std::bit_cast<std::uint32_t>(recordio::to_single(nearest)))
            << text;
    }
}

// Short decimals next to the midpoint of two floats, where rounding to the nearest double first
// decides the float: the text of each midpoint with 9 to 15 significant digits, and one unit
// of its last digit either side.
TEST(EditInput, ShortDecimalsNextToAFloatsMidpointRoundThroughTheNearestDouble) {
    std::mt19937_64 rng(20261221);
    std::uniform_real_distribution<float> magnitude(1e-6f, 1e6f);
    int compared = 0;
    for (int k = 0; k < 20000; ++k) {
        const float f = magnitude(rng);
        const double midpoint = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 2e38f))) / 2;
        for (int digits = 9; digits <= 15; ++digits) {
            char text[64];
            const int n = std::snprintf(text, sizeof text, "%.*e", digits - 1, midpoint);
            const std::string exact(text, static_cast<std::size_t>(n));
            // The same digits with a point and no exponent are the list-directed form of it.
            for (const double step : {-1.0, 0.0, 1.0}) {
                const double value = midpoint + step * std::pow(10.0, std::floor(std::log10(midpoint)) - (digits - 1));
                const int m = std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - static_cast<int>(std::floor(std::log10(value)))), value);
                const std::string decimal(text, static_cast<std::size_t>(m));
                float ours = 0;
                ASSERT_EQ(recordio::parse_list_real(decimal, ours), recordio::ValueError::none) << decimal;
                double nearest = 0;
                std::from_chars(decimal.data(), decimal.data() + decimal.size(), nearest);
                ASSERT_EQ(std::bit_cast<std::uint32_t>(ours), std::bit_cast<std::uint32_t>(recordio::to_single(nearest)))
                    << decimal << " (midpoint " << exact << ")";
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 20000 * 7 * 3);
}

TEST(EditInput, FFieldsWithImpliedDecimalsMatchTheirPointedForm) {
    struct Case {
        const char* field;
        int digits;
        const char* same_as;
    } cases[] = {
        {"123456", 3, "123.456"}, {"  2500", 3, "2.5"}, {"    -5", 3, "-0.005"}, {" 1 2 3", 1, "12.3"},
        {"1.5", 3, "1.5"},        {"25e1", 1, "25"},    {"7", 0, "7"},
    };
    for (const Case& c : cases) {
        float implied = -1, pointed = -2;
        ASSERT_TRUE(recordio::parse_f_field(c.field, c.digits, implied)) << c.field;
        ASSERT_EQ(recordio::parse_list_real(c.same_as, pointed), recordio::ValueError::none);
        EXPECT_EQ(implied, pointed) << c.field;
    }
}

}  // namespace
