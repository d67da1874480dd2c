// A typed number reads as xybinner reads the same text at its console, and nothing else reads.
#include "rules/typed_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace {

using rules::typed_number;

TEST(TypedNumber, TheGridderReadsTheseTexts) {
    const struct {
        std::string_view text;
        float value;
    } cases[] = {
        {"14", 14.0f}, {"+0.5", 0.5f}, {"-2", -2.0f}, {".5", 0.5f}, {"5.", 5.0f}, {"1d3", 1000.0f},
        {"1D3", 1000.0f}, {"2.5e-1", 0.25f}, {"1E+2", 100.0f},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        // The nearest double first, then single precision: the text lies just above the midpoint
        // between 1 and the next float, so rounding it directly to single precision gives the
        // float above; its nearest double is the midpoint itself, which rounds to even: 1.
        {"1.00000005960464477539062500000001", 1.0f},
        {"0.1", 0.1f},
    };
    for (const auto& c : cases) {
        const std::optional<float> v = typed_number(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
    // Beyond the largest float: infinity, which callers call too large.
    EXPECT_EQ(typed_number("1e400"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(typed_number("-1e400"), -std::numeric_limits<float>::infinity());
}

TEST(TypedNumber, TextsThatAreNotOneNumberAreRefused) {
    for (const std::string_view text : {"", " 1", "1 ", "3,75", "1,5", "abc", "1e", "e3", "--1", "1.2.3", "2*3",
                                        "nan", "inf", "0x10", "1e3.", "1/2"}) {
        EXPECT_FALSE(typed_number(text)) << '"' << text << '"';
    }
}

}  // namespace
