// The exact text of one value: list-directed reals and integers, and the F, I and A edits.
#include "recordio/edit_output.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform_text.h"
#include "recordio/statements.h"
#include "test_support.h"

namespace {

using recordio::Format;

class FEdit : public rtest::RuntimeTest {};
class IEdit : public rtest::RuntimeTest {};
class AEdit : public rtest::RuntimeTest {};

std::string list_real(float v) {
    char buf[recordio::list_real_capacity];
    return {buf, recordio::list_real_text(v, buf)};
}

// The fields that an edit writes for the items, each in a record of its own between two marks
// that must stay as they are: the edit writes exactly its columns of the record.
template <class T>
std::vector<std::string> fields(const std::string& edit, const std::vector<T>& items) {
    std::string text = "('<',";
    text.append(edit).append(",'>')");
    const Format format(text);
    const std::string records = rtest::written_to_file(16, [&] {
        for (const T& item : items) recordio::write(16, format, item);
    });
    std::vector<std::string> out;
    for (std::size_t begin = 0; begin < records.size();) {
        const std::size_t end = records.find('\n', begin);
        const std::string record = records.substr(begin, end - begin);
        begin = end + 1;
        if (record.size() < 2 || record.front() != '<' || record.back() != '>') {
            ADD_FAILURE() << edit << ": the marks around the field are gone in \"" << record << "\"";
            out.push_back(record);
        } else {
            out.push_back(record.substr(1, record.size() - 2));
        }
    }
    EXPECT_EQ(out.size(), items.size()) << edit;
    out.resize(items.size());
    return out;
}

// An edit's text, as "F6.2" or "I4" (a width of 0 only for A: the item's length).
std::string edit_name(char letter, int width, int digits = -1) {
    std::string text(1, letter);
    if (width > 0) text.append(std::to_string(width));
    if (digits >= 0) text.append(".").append(std::to_string(digits));
    return text;
}

std::string f_edit_name(int width, int digits) { return edit_name('F', width, digits); }

std::string f_edit(float v, int width, int digits) { return fields(f_edit_name(width, digits), std::vector{v})[0]; }

std::string printed(const char* format, int precision, double v) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, precision, v);
    return buf;
}

TEST(ListRealText, BlankSignAndMagnitudeWithItsPoint) {
    // Windows' printf writes three exponent digits where others write two.
    const struct {
        float value;
        const char* text;
        const char* windows_text;
    } cases[] = {
        {0.1f, "  0.100000001", "  0.100000001"},
        {0.5f, "  0.5", "  0.5"},
        {3.0f, "  3.", "  3."},
        {0.0f, "  0.", "  0."},
        {1e10f, "  1.E+10", "  1.E+010"},
        {1e9f, "  1.E+09", "  1.E+009"},
        {1.5e-5f, "  1.49999996E-05", "  1.49999996E-005"},
        {-1.50000005e-5f, " -1.50000005E-05", " -1.50000005E-005"},
        {1e20f, "  1.00000002E+20", "  1.00000002E+020"},
        {1e-38f, "  9.99999935E-39", "  9.99999935E-039"},
        {123456789.0f, "  123456792.", "  123456792."},
        {100.0f, "  100.", "  100."},
        {-3.0f, " -3.", " -3."},
        {-0.1f, " -0.100000001", " -0.100000001"},
        {-1e10f, " -1.E+10", " -1.E+010"},
        {50.0f, "  50.", "  50."},
        {2.5f, "  2.5", "  2.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(list_real(c.value), rtest::windows ? c.windows_text : c.text) << c.value;
}

// "%.9G" with a point added where the text has none, or before an "E" that has none, and the
// exponent of as many digits as the platform's printf writes (this printf writes two).
std::string expected_list_real(float v) {
    std::string magnitude = printed("%.*G", 9, std::fabs(static_cast<double>(v)));
    if (const auto exponent = magnitude.find('E'); exponent != std::string::npos) {
        const std::size_t digits = magnitude.size() - (exponent + 2);  // after "E+" or "E-"
        if (digits < rtest::exponent_digits) magnitude.insert(exponent + 2, rtest::exponent_digits - digits, '0');
    }
    if (magnitude.find('.') == std::string::npos) {
        const auto e = magnitude.find('E');
        if (e == std::string::npos) {
            magnitude += '.';
        } else {
            magnitude.insert(e, 1, '.');
        }
    }
    return std::string(" ") + (v < 0 ? "-" : " ") + magnitude;
}

TEST(ListRealText, AgreesWithPrintfOverRandomFloats) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<std::uint32_t> bits;
    int compared = 0;
    while (compared < 200000) {
        const float v = std::bit_cast<float>(bits(rng));
        if (!std::isfinite(v) || v == 0.0f) continue;
        ASSERT_EQ(list_real(v), expected_list_real(v)) << std::hexfloat << v;
        ++compared;
    }
}

TEST_F(FEdit, FieldsWiderThanAnyFloatsDigits) {
    // Every column is the digit or blank that "%#w.df" writes: no field is too wide to build.
    for (const float v : {1e38f, -3.0f, 0.1f, 7.0e-39f}) {
        for (const int digits : {0, 60, 120, 190}) {
            std::string expected = printed("%#200.*f", digits, v);
            if (expected.size() > 200) expected.assign(200, '*');  // printf widens, a field does not
            EXPECT_EQ(f_edit(v, 200, digits), expected) << v << " " << digits;
        }
    }
}

TEST_F(FEdit, RulesOfWidthSignAndLeadingZero) {
    const struct {
        float value;
        int width, digits;
        const char* text;
    } cases[] = {
        {-0.1234f, 6, 4, "-.1234"},  // one column too narrow for the zero: it is left out
        {0.1234f, 6, 4, "0.1234"},
        {0.1234f, 5, 4, ".1234"},
        {0.1234f, 4, 4, "****"},
        {-0.1234f, 5, 4, "*****"},
        {-0.1234f, 7, 4, "-0.1234"},
        {0.0f, 6, 1, "   0.0"},
        {-0.0001f, 6, 2, "  0.00"},  // all digits zero: no sign
        {-0.0f, 7, 3, "  0.000"},
        {-0.004f, 6, 2, "  0.00"},
        {-0.006f, 6, 2, " -0.01"},
        {-0.5f, 3, 0, " 0."},  // "%#.0f" rounds the tie to "-0."
        {-1.5f, 3, 0, "-2."},
        {0.4f, 2, 0, "0."},
        {0.4f, 1, 0, "."},
        {2.5f, 6, 3, " 2.500"},
        {13.0f, 6, 1, "  13.0"},
        {1550.0f, 6, 1, "1550.0"},
        {9999.94f, 6, 1, "9999.9"},
        {9999.95f, 6, 1, "******"},  // rounds to 10000.0
        {-999.94f, 6, 1, "-999.9"},
        {-999.96f, 6, 1, "******"},
        {0.999f, 4, 2, "1.00"},
        {0.999f, 3, 2, "***"},  // only a leading zero may be left out
        {0.05f, 3, 2, ".05"},
        {-0.5f, 5, 3, "-.500"},
        {-0.5f, 4, 3, "****"},
        {123.456f, 7, 3, "123.456"},
        {-123.456f, 7, 3, "*******"},
        {0.2f, 7, 3, "  0.200"},
        {-1.0f, 7, 3, " -1.000"},
        {0.025f, 6, 2, "  0.03"},  // 0.025f is a little above 0.025
        // Values that are not finite, as "%#.*f" writes them, right-justified or asterisks.
        {std::numeric_limits<float>::infinity(), 6, 2, "   inf"},
        {-std::numeric_limits<float>::infinity(), 7, 3, "   -inf"},
        {std::numeric_limits<float>::quiet_NaN(), 6, 2, "   nan"},
        {-std::numeric_limits<float>::quiet_NaN(), 6, 2, "  -nan"},
        {-std::numeric_limits<float>::infinity(), 3, 0, "***"},
        {std::numeric_limits<float>::infinity(), 3, 0, "inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f_edit(c.value, c.width, c.digits), c.text) << "F" << c.width << "." << c.digits << " of " << c.value;
    }
}

// In a field wide enough for any of these values, Fw.d is "%#.*f" right-justified, with the
// sign dropped when every digit is zero.
std::string expected_wide_f(float v, int width, int digits) {
    std::string text = printed("%#.*f", digits, static_cast<double>(v));
    if (text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

TEST_F(FEdit, AgreesWithPrintfOnRandomFloats) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::uint32_t> mantissa(0, (1u << 23) - 1);
    std::uniform_int_distribution<int> exponent(-30, 60);
    std::uniform_int_distribution<int> digits(0, 9);
    std::vector<float> values[10];
    for (int n = 0; n < 200000; ++n) {
        const std::uint32_t sign = (n & 1) ? 0x80000000u : 0u;
        const auto biased = static_cast<std::uint32_t>(127 + exponent(rng));
        values[digits(rng)].push_back(std::bit_cast<float>(sign | (biased << 23) | mantissa(rng)));
    }
    for (int d = 0; d <= 9; ++d) {
        const std::vector<std::string> got = fields(f_edit_name(90, d), values[d]);
        for (std::size_t k = 0; k < got.size(); ++k) {
            const float v = values[d][k];
            ASSERT_EQ(got[k], expected_wide_f(v, 90, d)) << std::hexfloat << v << " F90." << d;
        }
    }
}

TEST_F(FEdit, AgreesWithPrintfOnExactTies) {
    // (2m+1) / 2^(d+1) lies exactly halfway between two values of d decimals.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> odd(0, 1 << 20);
    for (int d = 0; d <= 6; ++d) {
        std::vector<float> ties;
        for (int n = 0; n < 2000; ++n) {
            const float v = std::ldexp(static_cast<float>(2 * odd(rng) + 1), -(d + 1));
            ties.push_back(v);
            ties.push_back(-v);
        }
        const std::vector<std::string> got = fields(f_edit_name(40, d), ties);
        for (std::size_t k = 0; k < got.size(); ++k) {
            ASSERT_EQ(got[k], expected_wide_f(ties[k], 40, d)) << std::hexfloat << ties[k] << " F40." << d;
        }
    }
}

TEST_F(FEdit, AgreesWithPrintfOnTrickyValues) {
    const float max = std::numeric_limits<float>::max();
    const float tricky[] = {
        0.5f, 1.5f, 2.5f, 0.125f, 0.375f, 0.0625f, 1e-45f, 1.17549435e-38f, 0.1f, 0.7f, 9.995f, 99.995f,
        16777216.0f, 16777217.0f, 3.4e38f, max, std::nextafter(1.0f, 0.0f), std::nextafter(0.5f, 1.0f),
        0.45f, 0.55f, 1.005f, 2.675f, 1e7f, 123456.789f,
    };
    std::vector<float> values;
    for (const float v : tricky) {
        values.push_back(v);
        values.push_back(-v);
    }
    for (int d = 0; d <= 9; ++d) {
        const std::vector<std::string> got = fields(f_edit_name(60, d), values);
        for (std::size_t k = 0; k < got.size(); ++k) {
            ASSERT_EQ(got[k], expected_wide_f(values[k], 60, d)) << std::hexfloat << values[k] << " F60." << d;
        }
    }
}

TEST_F(IEdit, RightJustifiedOrAsterisks) {
    const struct {
        std::int32_t value;
        int width;
        const char* text;
    } cases[] = {
        {1234, 4, "1234"},  {12345, 4, "****"}, {10000, 4, "****"}, {-123, 4, "-123"},
        {-1234, 4, "****"}, {0, 4, "   0"},     {5, 4, "   5"},     {-1, 1, "*"},
        {7, 1, "7"},        {std::numeric_limits<std::int32_t>::min(), 11, "-2147483648"},
        {std::numeric_limits<std::int32_t>::min(), 10, "**********"},
        {std::numeric_limits<std::int32_t>::max(), 10, "2147483647"},
    };
    for (const auto& c : cases) {
        const std::string edit = edit_name('I', c.width);
        EXPECT_EQ(fields(edit, std::vector{c.value})[0], c.text) << edit << " of " << c.value;
    }
}

TEST_F(AEdit, CutOnTheRightPaddedOnTheLeft) {
    const struct {
        const char* item;
        int width;
        const char* text;
    } cases[] = {
        {"abc", 5, "  abc"}, {"abcdef", 3, "abc"}, {"abc", 3, "abc"},   {"abc  ", 0, "abc  "},
        {"", 2, "  "},       {" : ", 3, " : "},    {"DY I, DX -", 10, "DY I, DX -"},
    };
    for (const auto& c : cases) {
        const std::string edit = edit_name('A', c.width);
        EXPECT_EQ(fields(edit, std::vector<std::string>{c.item})[0], c.text) << edit << " of '" << c.item << "'";
    }
}

}  // namespace
