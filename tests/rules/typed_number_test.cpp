// A typed number reads as xybinner reads the same text at its console, and nothing else reads.
#include "rules/typed_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>
#include <limits>
#include <optional>
#include <string_view>

#include "recordio/number_scanner.h"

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

// The commonest texts (digits and a point) are read at once: every one of them, around the
// 15 digits that path takes and beyond, reads as the full scan of a READ reads it.
TEST(TypedNumber, PlainDecimalsReadAsTheFullScanReadsThem) {
    auto scanned = [](std::string_view text) -> std::optional<float> {
        recordio::NumberScanner scanner;
        scanner.start(false);
        const char* end = text.data() + text.size();
        if (scanner.feed(text.data(), end) != end || scanner.bad() || !scanner.is_real()) return std::nullopt;
        return scanner.to_float();
    };
    std::mt19937_64 rng(20270102);
    // Next to the midpoints between two floats, where a product of the digits and a power of
    // ten must give way to the exact conversion, and at the 15 digits the short path takes.
    std::vector<std::string> texts = {"0", "0.", ".0", "00.000", "000000000000000", "0000000000000001.5",
                                      "999999999999999", "9999999999999999", "16777217", "16777216.5",
                                      "1.00000005960464", "1.000000059604645", "0.000000000000001", ".", "..",
                                      "1.2.", "3.4028235e38", "340282356779733661637539395458142568448"};
    for (int trial = 0; trial < 200000; ++trial) {
        std::string text;
        const int digits = 1 + static_cast<int>(rng() % 18);
        const int point = static_cast<int>(rng() % (digits + 2));  // beyond the digits: none
        for (int k = 0; k < digits; ++k) {
            if (k == point) text += '.';
            text += static_cast<char>('0' + (k == 0 && rng() % 4 == 0 ? 0 : rng() % 10));
        }
        if (point == digits) text += '.';
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const std::optional<float> got = typed_number(text), expected = scanned(text);
        ASSERT_EQ(got.has_value(), expected.has_value()) << text;
        if (got) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(*got), std::bit_cast<std::uint32_t>(*expected)) << text;
        }
    }
}

}  // namespace
