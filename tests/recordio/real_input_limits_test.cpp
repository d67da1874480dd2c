// Reals at the limits of the exact short-decimal path and at the overflow of single precision.
//
// A real is read as the nearest double, then rounded to single precision. Short decimals take
// an exact path (at most 15 significant digits, a power of ten up to 1e22, so one product or
// quotient of two exact doubles is the nearest double); every row just past a limit is one
// where that path, taken there, would round twice and give a different float. The expected
// bits come from an exact reading of each decimal, and each row is also checked against
// std::from_chars and the processor's own rounding to single precision.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "recordio/statements.h"
#include "test_support.h"

namespace {

using recordio::Format;
using recordio::list_io;
using recordio::Status;

class RealInputLimits : public rtest::RuntimeTest {};

struct Row {
    const char* text;
    std::uint32_t bits;  // the float nearest to the double nearest to the text
    const char* why;
};

// Every text read by a list-directed READ and by an F edit, one per line.
std::vector<std::uint32_t> read_all(const std::vector<Row>& rows, bool formatted) {
    std::string content;
    for (const Row& r : rows) content.append(r.text).append("\n");
    rtest::write_file("values.txt", content);
    static const Format wide_f("(F60.0)");
    recordio::open(15, "values.txt", Status::old_file);
    std::vector<std::uint32_t> bits;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        float x = -1.0f;
        const bool read = formatted ? recordio::read_or_end(15, wide_f, x) : recordio::read_or_end(15, list_io, x);
        EXPECT_TRUE(read) << rows[k].text;
        bits.push_back(std::bit_cast<std::uint32_t>(x));
    }
    recordio::close(15);
    return bits;
}

// The oracle: from_chars for the nearest double, the processor for the rounding to single.
std::uint32_t oracle(const char* text) {
    double nearest = 0;
    std::string s = text;
    for (char& c : s) {
        if (c == 'd' || c == 'D') c = 'e';  // from_chars knows only E
    }
    const auto result = std::from_chars(s.data(), s.data() + s.size(), nearest);
    if (result.ec == std::errc::result_out_of_range) {
        nearest = s[0] == '-' ? -HUGE_VAL : HUGE_VAL;  // only huge values are out of range here
    }
    const volatile double d = nearest;
    return std::bit_cast<std::uint32_t>(static_cast<float>(d));
}

void check(const std::vector<Row>& rows) {
    for (const bool formatted : {false, true}) {
        const std::vector<std::uint32_t> got = read_all(rows, formatted);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const Row& r = rows[k];
            EXPECT_EQ(oracle(r.text), r.bits) << r.text << ": the row's own bits are wrong";
            EXPECT_EQ(got[k], r.bits) << (formatted ? "F edit " : "list-directed ") << r.text << " (" << r.why
                                      << "): got 0x" << std::hex << got[k];
        }
    }
}

// What the exact path would give for mantissa times 10^exponent if it were taken: the
// mantissa rounded to a double, one product or quotient with the double nearest to the power.
std::uint32_t one_step(std::uint64_t mantissa, int exponent) {
    double power = 1;
    for (int k = 0; k < (exponent < 0 ? -exponent : exponent); ++k) power *= 10;  // exact up to 1e22
    if (exponent == 23 || exponent == -23) power = 1e23;
    const volatile double m = static_cast<double>(mantissa);
    const double v = exponent < 0 ? m / power : m * power;
    return std::bit_cast<std::uint32_t>(static_cast<float>(v));
}

TEST_F(RealInputLimits, RowsAroundTheLimitsOfTheExactPath) {
    check({
        {"123456789012345", 0x56e0910c, "15 digits, the exact path"},
        {"1.23456789012345e-7", 0x34048f8b, "15 digits with a negative power"},
        {"1.000000298023224", 0x3f800003, "16 digits whose mantissa is still an exact double"},
        {"9.126213550567627", 0x411204f8, "16 digits above 2^53"},
        {"9235837459564209e-15", 0x4113c5fe, "16 digits above 2^53, as an integer"},
        {"1.0000002980232239", 0x3f800002, "17 digits: the nearest double is the midpoint of two floats"},
        {"5748504902749e22", 0x793123b5, "the power 1e22, exact"},
        {"1260192688049e-22", 0x2f0a8f45, "the power 1e-22, exact"},
        {"5748504902749e23", 0x7add6ca3, "the power 1e23, not a double"},
        {"0.5748504902749e36", 0x7add6ca3, "the power 1e23 after the 13 decimals"},
        {"574850490274900000000000000000000000", 0x7add6ca3, "the power 1e23 in 36 digits"},
        {"1260192688049e-23", 0x2d5db208, "the power 1e-23, not a double"},
        {"-1260192688049D-23", 0xad5db208, "the same with a D exponent and a sign"},
    });
}

TEST_F(RealInputLimits, TheTablesRowsJustPastALimitWouldRoundTwiceOnTheExactPath) {
    // The rows above past a limit are kept only while the exact path, taken there, errs.
    const struct {
        std::uint64_t mantissa;
        int exponent;
        std::uint32_t nearest;
    } past[] = {
        {9126213550567627, -15, 0x411204f8},
        {9235837459564209, -15, 0x4113c5fe},
        {10000002980232239, -16, 0x3f800002},
        {5748504902749, 23, 0x7add6ca3},
        {1260192688049, -23, 0x2d5db208},
    };
    for (const auto& p : past) {
        EXPECT_NE(one_step(p.mantissa, p.exponent), p.nearest) << p.mantissa << "e" << p.exponent;
    }
}

TEST_F(RealInputLimits, OverflowOfSinglePrecision) {
    // The largest float is (2 - 2^-23) 2^127; its unit in the last place is 2^104. A double from
    // half a unit above it rounds to infinity (the tie goes to the even neighbour, 2^128), one
    // below that to the largest float. Doubles there are 2^75 apart.
    check({
        {"340282346638528859811704183484516925440", 0x7f7fffff, "the largest float"},
        {"3.4028235e38", 0x7f7fffff, "its shortest decimal"},
        {"340282356779733623858607532500980858880", 0x7f7fffff, "the double below the midpoint"},
        {"340282356779733642748073463979561713663", 0x7f7fffff, "nearest double: the one below the midpoint"},
        {"340282356779733642748073463979561713665", 0x7f800000, "nearest double: the midpoint"},
        {"340282356779733661637539395458142568448", 0x7f800000, "the midpoint itself"},
        {"3.40282356e38", 0x7f7fffff, "below the midpoint"},
        {"3.40282357e38", 0x7f800000, "above the midpoint"},
        {"-340282356779733623858607532500980858880", 0xff7fffff, "negative, below the midpoint"},
        {"-3.40282357e38", 0xff800000, "negative, above the midpoint"},
        {"1e39", 0x7f800000, "far above"},
        {"1e400", 0x7f800000, "beyond the doubles"},
        {"-1d400", 0xff800000, "beyond the doubles, negative"},
    });
}

TEST_F(RealInputLimits, ValuesOfAnyLengthReadAsTheyWouldWhole) {
    // Long digit strings move the point as far as a long exponent moves it back: each value is
    // the short one it stands for, whatever the count of digits of either.
    const std::string million_zeros(1'000'000, '0');
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        std::string text;
        float value;
    } rows[] = {
        {"1" + million_zeros + "e-1000000", 1.0f},
        {"1" + million_zeros + "e-1000001", 0.1f},
        {"-25" + million_zeros + "D-1000001", -2.5f},
        {"0." + million_zeros + "3e1000001", 3.0f},
        {"2" + std::string(200'000, '0') + "e-200000", 2.0f},
        {"5e-0000000000000000000000000000000000001", 0.5f},
        {"1e99999999999999999999999999999999", infinity},
        {"-1e99999999999999999999999999999999", -infinity},
        {"1e-99999999999999999999999999999999", 0.0f},
        {"1" + million_zeros + "e-99999999999999999999999999999999", 0.0f},
    };
    std::string content;
    for (const auto& r : rows) content.append(r.text).append("\n");
    rtest::write_file("long.txt", content);
    recordio::open(15, "long.txt", Status::old_file);
    for (const auto& r : rows) {
        float x = -1.0f;
        ASSERT_TRUE(recordio::read_or_end(15, list_io, x));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(r.value))
            << r.text.substr(0, 12) << "... of " << r.text.size() << " characters: got " << x;
    }
    recordio::close(15);
}

}  // namespace
