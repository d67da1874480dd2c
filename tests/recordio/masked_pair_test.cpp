// The common line of two values read from masks of its bytes, held against the byte-by-byte scan.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "recordio/pair_reader.h"

namespace {

using recordio::detail::masked_pair;
using recordio::detail::masked_reach;
using recordio::detail::scanned_pair;

// The line, then another line and blanks, so that the masks may read their 24 bytes.
std::string padded(std::string_view line) { return std::string(line) + "9 9\n" + std::string(masked_reach, ' '); }

// The nearest double of the decimal, then single precision: an independent reading.
float nearest_float(std::string_view text) {
    double v = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(result.ec, std::errc{}) << text;
    return static_cast<float>(v);
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// What the masked path gives for a line must be what the scan gives: the same end, the same bits.
void same_as_scan(const std::string& bytes, std::string_view what) {
    const char* const end = bytes.data() + bytes.size();
    float mx = 0, my = 0, sx = 0, sy = 0;
    const char* masked = masked_pair(bytes.data(), end, mx, my);
    if (masked == nullptr) return;
    const char* scanned = scanned_pair(bytes.data(), end, sx, sy);
    ASSERT_EQ(masked, scanned) << what;
    EXPECT_EQ(bits(mx), bits(sx)) << what;
    EXPECT_EQ(bits(my), bits(sy)) << what;
}

#if defined(__SSE2__)
constexpr bool masks_built = true;
#else
constexpr bool masks_built = false;
#endif

TEST(MaskedPair, TakesTheCommonLinesWithTheValuesTheReadGives) {
    const struct {
        const char* line;
        const char* x;
        const char* y;
    } cases[] = {
        {"7.41 29.61\n", "7.41", "29.61"},
        {"5.42 16.613\r\n", "5.42", "16.613"},
        {"7.10 , 25.27\n", "7.10", "25.27"},
        {"7.1,25.2\n", "7.1", "25.2"},
        {"7.1\t25.2\n", "7.1", "25.2"},
        {" \t 3 4 ,\n", "3", "4"},            // blanks before, one comma after
        {"3. 4.\n", "3", "4"},                // a point without a fraction
        {".5 .25\n", "0.5", "0.25"},          // a point without an integer part
        {"007.50 0000\n", "7.5", "0"},        // leading zeros
        {"12345678 1234.5\n", "12345678", "1234.5"},  // eight bytes, the LF as the 16th
        {"1234567. 5\n", "1234567", "5"},
        {".1234567 9.9999\n", "0.1234567", "9.9999"},
        {"0.7 0.1      \n", "0.7", "0.1"},    // the LF as the 16th byte
        {"14 54\n", "14", "54"},
        {"0 0\n", "0", "0"},
        {"16777217 5\n", "16777217", "5"},  // integers halfway between two floats
        {"5 33554434\n", "5", "33554434"},
        {"16777219 335544\n", "16777219", "335544"},
    };
    for (const auto& c : cases) {
        const std::string bytes = padded(c.line);
        const char* const end = bytes.data() + bytes.size();
        float x = 0, y = 0;
        const char* next = masked_pair(bytes.data(), end, x, y);
        if (!masks_built) {
            EXPECT_EQ(next, nullptr);
            continue;
        }
        ASSERT_NE(next, nullptr) << c.line;
        EXPECT_EQ(next, bytes.data() + std::string_view(c.line).size()) << c.line;
        EXPECT_EQ(bits(x), bits(nearest_float(c.x))) << c.line;
        EXPECT_EQ(bits(y), bits(nearest_float(c.y))) << c.line;
        same_as_scan(bytes, c.line);
    }
}

TEST(MaskedPair, LeavesEveryOtherLineToTheScan) {
    const char* const lines[] = {
        "-7.41 29.61\n",         // a sign
        "+7.41 29.61\n",
        "7.41 -29.61\n",
        "7.4E1 2\n",             // exponents of every letter, and one no number has
        "7.4e1 2\n",
        "7 2D1\n",
        "7 2d-1\n",
        "7 2q1\n",
        ",7 2\n",                // a null value first
        "7,,2\n",                // a null value between
        "7 2,,\n",               // a null value after
        "7 , , 2\n",
        "7 2 /\n",               // a slash
        "7/2\n",
        "7 2 3\n",               // a third value
        "7\n",                   // one value
        "7\n2\n",                // the second on the next line
        "\n",
        "7 2\r\r\n",             // a CR not before the LF
        "7\r2\n",
        "7 2\r",                 // no LF
        "123456789 2\n",         // nine bytes of a value
        "1.2345678 2\n",
        "7 2.2.2\n",             // two points
        ". 2\n",                 // a point without a digit
        "7 .\n",
        "2*3 4\n",               // a repeat
        "7 2              \n",   // the LF past the 16th byte
        "12345678 12345678\n",
        "7 x\n",
    };
    for (const char* line : lines) {
        const std::string bytes = padded(line);
        float x = 0, y = 0;
        const char* next = masked_pair(bytes.data(), bytes.data() + bytes.size(), x, y);
        EXPECT_EQ(next, nullptr) << line;
    }
}

TEST(MaskedPair, NeedsItsBytesBeforeTheWindowsEnd) {
    // Fewer than 24 bytes to the end: the scan reads the line, which may end past them.
    const std::string bytes = "7.41 29.61\n1 2\n";
    float x = 0, y = 0;
    EXPECT_EQ(masked_pair(bytes.data(), bytes.data() + bytes.size(), x, y), nullptr);
    const std::string exact = "7.41 29.61\n" + std::string(masked_reach - 11, ' ');
    EXPECT_EQ(masked_pair(exact.data(), exact.data() + exact.size(), x, y) != nullptr, masks_built);
}

TEST(MaskedPair, AgreesWithTheScanOnRandomLinesOfTheBytesOfNumbersAndSeparators) {
    // Short lines of the bytes that matter, and of the shapes the masks take; every line the
    // masks take must be one the scan takes, alike.
    static constexpr std::string_view alphabet = "0123456789..  ,,\t\r\n-+eEdD/*";
    std::mt19937_64 random(20270101);
    long taken = 0;
    for (int k = 0; k < 300000; ++k) {
        std::string line;
        const std::size_t length = 1 + random() % 17;
        for (std::size_t i = 0; i < length; ++i) {
            // Mostly digits, so that many lines are two values.
            const auto u = random() % 100;
            line += u < 55 ? static_cast<char>('0' + random() % 10) : alphabet[random() % alphabet.size()];
        }
        if (random() % 2 == 0) line += random() % 3 == 0 ? "\r\n" : "\n";
        const std::string bytes = padded(line);
        float x = 0, y = 0;
        if (masked_pair(bytes.data(), bytes.data() + bytes.size(), x, y) != nullptr) ++taken;
        same_as_scan(bytes, line);
        if (::testing::Test::HasFailure()) return;
    }
    if (masks_built) {
        EXPECT_GT(taken, 1000);
    }
}

}  // namespace
