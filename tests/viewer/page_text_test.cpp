// The texts of the page's data: JSON strings and numbers, fixed decimals, HTML text, ages.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "json_text.h"
#include "stack_page.h"

namespace {

using viewer::fixed_text;
using viewer::html_text;
using viewer::json_number;
using viewer::json_string;

const std::string fffd = "\xef\xbf\xbd";  // U+FFFD

TEST(PageText, FixedDecimalsOrTheShortestTextForHugeValues) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const std::vector<Case> cases = {
        {2.5, 3, "2.500"},
        {-0.0005, 3, "-0.001"},  // -0.0005 is a little beyond -0.0005 as a double
        {4.25, 0, "4"},
        {123456789012345.0, 3, "123456789012345.000"},
        {999999999999999.875, 1, "999999999999999.9"},
        // 1e15 on: no decimal a double can tell, and up to 309 digits before the point.
        {1e15, 3, "1e+15"},
        {1e300, 3, "1e+300"},
        {-1.7976931348623157e308, 3, "-1.7976931348623157e+308"},
        {2.5, 41, "2.5"},  // more decimals than the buffer holds: the value reads back all the same
        {inf, 3, "inf"},
        {-inf, 3, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), 3, "nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixed_text(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(PageText, AgesOfHugeValuesHoldOnlyTheirDigits) {
    // A maximum age of 1e300, and a Z of 66 digits: each age is a few characters, not a buffer.
    viewer::Sample sample;
    sample.z_text = "-0.500";
    sample.z = -0.5;
    EXPECT_EQ(viewer::age_text(sample, viewer::Variant::scaled, 1e300), "5e+299 Ma");
    sample.z_text = "-1" + std::string(65, '0');
    sample.z = -1e65;
    EXPECT_EQ(viewer::age_text(sample, viewer::Variant::scaled, 1.0), "1e+65 Ma");
    EXPECT_EQ(viewer::age_text(sample, viewer::Variant::scaled, 4.0), "4e+65 Ma");
    EXPECT_EQ(viewer::age_text(sample, viewer::Variant::unscaled, std::nullopt), "1" + std::string(65, '0') + " Ma");
    sample.z_text = "-0.5";
    sample.z = -0.5;
    EXPECT_EQ(viewer::age_text(sample, viewer::Variant::scaled, 4.5), "2.250 Ma");
}

TEST(PageText, NumbersAsJson) {
    struct Case {
        double value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0.0, "0"},
        {-0.0, "-0"},
        {0.037, "0.037"},
        {-2.5, "-2.5"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(json_number(c.value), c.text) << c.value;
}

TEST(PageText, StringsAsJsonAndHtml) {
    struct Case {
        std::string text, json, html;
    };
    const std::vector<Case> cases = {
        {"ALL #2", "\"ALL #2\"", "ALL #2"},
        {"a\"b\\c", "\"a\\\"b\\\\c\"", "a&quot;b\\c"},
        {"<b>x</b>&", "\"\\u003cb\\u003ex\\u003c/b\\u003e\\u0026\"", "&lt;b&gt;x&lt;/b&gt;&amp;"},
        {std::string("\x01\t\n\x1f\x7f", 5), "\"\\u0001\\u0009\\u000a\\u001f\x7f\"", std::string("\x01\t\n\x1f\x7f", 5)},
        {std::string("a\0b", 3), "\"a\\u0000b\"", std::string("a\0b", 3)},
        // UTF-8 stays as it is: two, three and four bytes, the highest code point.
        {"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", "\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\"",
         "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},
        // Each byte that starts no UTF-8 sequence is one U+FFFD: a Latin-1 name, a stray
        // continuation byte, overlong forms, a surrogate, past U+10FFFF, cut sequences.
        {"caf\xe9", "\"caf" + fffd + "\"", "caf" + fffd},
        {"\x80<", "\"" + fffd + "\\u003c\"", fffd + "&lt;"},
        {"\xc0\xaf\xe0\x80\xaf", "\"" + fffd + fffd + fffd + fffd + fffd + "\"", fffd + fffd + fffd + fffd + fffd},
        {"\xed\xa0\x80", "\"" + fffd + fffd + fffd + "\"", fffd + fffd + fffd},
        {"\xf4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\"", fffd + fffd + fffd + fffd},
        {"\xe4\xb8", "\"" + fffd + fffd + "\"", fffd + fffd},
        {"\xf0\x9f\x98\"", "\"" + fffd + fffd + fffd + "\\\"\"", fffd + fffd + fffd + "&quot;"},
        {"", "\"\"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json_string(c.text), c.json) << c.text;
        EXPECT_EQ(html_text(c.text), c.html) << c.text;
    }
}

}  // namespace
