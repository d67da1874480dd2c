// Reals read as the nearest double, then rounded to single precision, on every path of the parser.
#include <gtest/gtest.h>

#include <bit>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "recordio/number_scanner.h"
#include "recordio/statements.h"
#include "test_support.h"

namespace {

class EditInput : public rtest::RuntimeTest {};

// Each text read by a READ of its own under the format (list-directed when null), one a line.
std::vector<float> read_each(const std::vector<std::string>& texts, const recordio::Format* format = nullptr) {
    std::string content;
    for (const std::string& t : texts) content.append(t).append("\n");
    rtest::write_file("values.txt", content);
    recordio::open(15, "values.txt", recordio::Status::old_file);
    std::vector<float> values;
    for (const std::string& t : texts) {
        float x = -1.0f;
        const bool read = format != nullptr ? recordio::read_or_end(15, *format, x)
                                            : recordio::read_or_end(15, recordio::list_io, x);
        EXPECT_TRUE(read) << t;
        values.push_back(x);
    }
    recordio::close(15);
    return values;
}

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

// Each text read by a list-directed READ is the nearest double of it (from_chars), rounded to
// single precision.
void expect_nearest_double_rounded(const std::vector<std::string>& texts) {
    const std::vector<float> ours = read_each(texts);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::string& text = texts[k];
        double nearest = 0;
        std::from_chars(text.data(), text.data() + text.size(), nearest);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(ours[k]), std::bit_cast<std::uint32_t>(recordio::to_single(nearest)))
            << text;
    }
}

TEST_F(EditInput, ListRealsAreTheNearestDoubleRoundedToSingle) {
    std::mt19937_64 rng(20261220);
    std::vector<std::string> texts;
    for (int k = 0; k < 200000; ++k) texts.push_back(random_decimal(rng));
    expect_nearest_double_rounded(texts);
}

// Short decimals next to the midpoint of two floats, where rounding to the nearest double first
// decides the float: the text of each midpoint with 9 to 15 significant digits, and one unit
// of its last digit either side.
TEST_F(EditInput, ShortDecimalsNextToAFloatsMidpointRoundThroughTheNearestDouble) {
    std::mt19937_64 rng(20261221);
    std::uniform_real_distribution<float> magnitude(1e-6f, 1e6f);
    std::vector<std::string> decimals;
    for (int k = 0; k < 20000; ++k) {
        const float f = magnitude(rng);
        const double midpoint = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 2e38f))) / 2;
        for (int digits = 9; digits <= 15; ++digits) {
            // The digits with a point and no exponent: the list-directed form of each value.
            for (const double step : {-1.0, 0.0, 1.0}) {
                char text[64];
                const double value = midpoint + step * std::pow(10.0, std::floor(std::log10(midpoint)) - (digits - 1));
                const int m = std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - static_cast<int>(std::floor(std::log10(value)))), value);
                decimals.emplace_back(text, static_cast<std::size_t>(m));
            }
        }
    }
    expect_nearest_double_rounded(decimals);
}

TEST_F(EditInput, FFieldsWithImpliedDecimalsMatchTheirPointedForm) {
    struct Case {
        const char* field;
        int digits;
        const char* same_as;
    } cases[] = {
        {"123456", 3, "123.456"}, {"  2500", 3, "2.5"}, {"    -5", 3, "-0.005"}, {" 1 2 3", 1, "12.3"},
        {"1.5", 3, "1.5"},        {"25e1", 1, "25"},    {"7", 0, "7"},
    };
    for (const Case& c : cases) {
        const recordio::Format f6("(F6." + std::to_string(c.digits) + ")");
        const float implied = read_each({c.field}, &f6)[0];
        EXPECT_EQ(implied, read_each({c.same_as})[0]) << c.field;
        EXPECT_EQ(implied, std::strtof(c.same_as, nullptr)) << c.field;
    }
}

}  // namespace
