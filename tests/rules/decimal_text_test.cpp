// Exact decimal arithmetic on numbers as typed: class counts times widths, and floors of quotients.
#include "rules/decimal_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using rules::decimal_floor_quotient;
using rules::decimal_times;
using rules::parse_decimal;

TEST(DecimalText, ACountTimesAWidthAsTyped) {
    const struct {
        const char* typed;
        std::int64_t k;
        const char* product;
    } cases[] = {
        {"4.3", 14, "60.2"},  // 60.200005 in single precision
        {"0.8", 13, "10.4"}, {"1", 14, "14"},    {"1.0", 14, "14"},  {"50", 14, "700"},  {"1.25E1", 2, "25"},
        {"0.05", 3, "0.15"}, {"0.001", 1, "0.001"}, {"2e3", 2, "4000"}, {"0.1", 10, "1"}, {"0", 5, "0"},
        {"x", 1, ""},        {"1.2.3", 1, ""},   {"-1", 2, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(decimal_times(c.typed, c.k), c.product) << c.typed << " x " << c.k;
}

TEST(DecimalText, FloorOfAQuotientExactly) {
    const struct {
        const char* value;
        const char* width;
        std::int64_t floor;
    } cases[] = {
        {"2.4", "0.8", 3},  // exactly on a bound: the upper class
        {"2.39", "0.8", 2}, {"60.2", "4.3", 14}, {"0", "1", 0}, {"8.6", "4.3", 2}, {"0.3", "0.1", 3},
        {"1e-30", "1", 0},  {"13.99", "1", 13},  {"53.9", "2", 26},
    };
    for (const auto& c : cases) {
        const auto v = parse_decimal(c.value), w = parse_decimal(c.width);
        ASSERT_TRUE(v && w) << c.value << " " << c.width;
        EXPECT_EQ(decimal_floor_quotient(*v, *w), c.floor) << c.value << " / " << c.width;
    }
    EXPECT_EQ(decimal_floor_quotient(*parse_decimal("1e30"), *parse_decimal("1e-30")), std::int64_t{1} << 62);
    EXPECT_FALSE(parse_decimal("1234567890123456789"));  // more digits than the arithmetic holds
    EXPECT_TRUE(parse_decimal("1234567890123456780"));   // a trailing zero only scales
}

}  // namespace
