// List-directed READ from files: separators, nulls, repeats, number forms, ends and failures.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "recordio/statements.h"
#include "test_support.h"

namespace {

using recordio::list_io;
using recordio::read_or_end;
using recordio::Status;

constexpr int unit = 15;
constexpr std::int32_t unchanged_integer = -777;
constexpr float unchanged_real = -777.25f;

class ListRead : public rtest::RuntimeTest {};

std::string shown(float v) {
    if (v == unchanged_real) return "_";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
std::string shown(std::int32_t v) { return v == unchanged_integer ? "_" : std::to_string(v); }

template <class T>
bool read_into(std::vector<T>& items, T unchanged, std::size_t count, std::string& out) {
    items.assign(count, unchanged);
    if (!read_or_end(unit, list_io, std::span<T>(items))) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ' ';
        out += shown(items[i]);
    }
    return true;
}

// Successive READs of the file, each of reals ("rrr") or of integers ("ii"); the values read,
// "_" for an item left unchanged, " | " between READs, "end" where a READ meets the end.
std::string reads(std::string_view content, std::initializer_list<std::string_view> shapes) {
    rtest::write_file("data.txt", content);
    recordio::open(unit, "data.txt", Status::old_file);
    std::string out;
    std::vector<float> reals;
    std::vector<std::int32_t> integers;
    for (const std::string_view shape : shapes) {
        if (!out.empty()) out += " | ";
        const bool ok = shape[0] == 'i' ? read_into(integers, unchanged_integer, shape.size(), out)
                                        : read_into(reals, unchanged_real, shape.size(), out);
        if (!ok) {
            out += "end";
            break;
        }
    }
    recordio::close(unit);
    return out;
}

struct ReadCase {
    const char* input;
    std::initializer_list<std::string_view> shapes;
    const char* values;
};

void check(const ReadCase* begin, const ReadCase* end) {
    for (const ReadCase* c = begin; c != end; ++c) EXPECT_EQ(reads(c->input, c->shapes), c->values) << c->input;
}

TEST_F(ListRead, SeparatorsAndLines) {
    const ReadCase cases[] = {
        {"1 2 3\n", {"rrr"}, "1 2 3"},
        {"1\t2,3\n", {"rrr"}, "1 2 3"},
        {"  1 ,  2\t,\t3  \n", {"rrr"}, "1 2 3"},
        {"1\n2\n\n   \n3\n", {"rrr"}, "1 2 3"},
        {"1,\n2\n", {"rr"}, "1 2"},  // the comma is the separator after 1, the line end adds nothing
        {"1 2 3\n4 5\n", {"r", "r"}, "1 | 4"},  // the rest of the line of the last value is discarded
        {"1\n2 3\n4\n", {"rr", "r"}, "1 2 | 4"},
        {"1,5 2,5\n", {"rr"}, "1 5"},
        {"1 2\r\n3\r\n", {"rr", "r"}, "1 2 | 3"},
        {"7\r\n\r\n8\r\n", {"ii"}, "7 8"},
        {"1000, 1000, 1000,\n 1000\n5\n", {"iiii", "i"}, "1000 1000 1000 1000 | 5"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST_F(ListRead, NullValuesSlashAndRepeats) {
    const ReadCase cases[] = {
        {",5\n", {"rr"}, "_ 5"},
        {"1,,3\n", {"rrr"}, "1 _ 3"},
        {"1, ,3\n", {"rrr"}, "1 _ 3"},
        {"5\n , 7\n", {"rrr"}, "5 _ 7"},  // a comma that begins a line after a value is a null
        {"5\n,7\n", {"ii", "i"}, "5 _ | end"},
        {",,\n", {"ii"}, "_ _"},
        {"1 / 3\n4\n", {"rrr", "r"}, "1 _ _ | 4"},
        {"/\n9\n", {"ii", "i"}, "_ _ | 9"},
        {"1/\n", {"ii"}, "1 _"},
        {"3*2\n", {"rrr"}, "2 2 2"},
        {"2*5 7\n", {"iii"}, "5 5 7"},
        {"2* 5\n", {"iii"}, "_ _ 5"},
        {"3*2\n9\n", {"ii", "i"}, "2 2 | 9"},  // the copy left over goes with the line
        {"2*1.5,3\n", {"rrr"}, "1.5 1.5 3"},
        // The largest repeat count: its copies left over go with the line too.
        {"1000000000*5\n9\n", {"ii", "i"}, "5 5 | 9"},
        {"0000000002*5 7\n", {"iii"}, "5 5 7"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST_F(ListRead, NumberForms) {
    const ReadCase cases[] = {
        {"1E2 1e2 1D2 1d2\n", {"rrrr"}, "100 100 100 100"},
        {"1d+4 -1.5D-3 1.E1 +2e-1\n", {"rrrr"}, "10000 -0.00150000001 10 0.200000003"},
        {".5 -.5e-3 1. +3\n", {"rrrr"}, "0.5 -0.000500000024 1 3"},
        {"0.1 1e-3 123456.789\n", {"rrr"}, "0.100000001 0.00100000005 123456.789"},
        {"+5 -5 007\n", {"iii"}, "5 -5 7"},
        {"2147483647 -2147483648\n", {"ii"}, "2147483647 -2147483648"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST_F(ListRead, EndOfFileWithTheBranch) {
    const ReadCase cases[] = {
        {"", {"r"}, "end"},
        {"\n\n", {"r"}, "end"},
        {"1 2\n", {"rrr"}, "end"},
        {"1 2\n", {"rr", "r"}, "1 2 | end"},
        {"1 2", {"rr", "r"}, "1 2 | end"},  // an unterminated last line ends the READ that it completes
        {"1\n2", {"r", "r", "r"}, "1 | 2 | end"},
        {"1", {"rr"}, "end"},
    };
    check(std::begin(cases), std::end(cases));
}

// A decimal whose nearest double lies exactly halfway between two floats: rounding to double
// first and then to float (ties to even) differs from rounding straight to float.
std::string double_rounding_case(float& expected) {
    const float low = 1.0f + 0x1p-22f;  // its last mantissa bit is 0: the tie goes to it
    const double tie = static_cast<double>(low) + 0x1p-24;
    char digits[80];
    std::snprintf(digits, sizeof digits, "%.40f", tie);  // exact: the tie has 24 decimals
    std::string text = digits;
    text.erase(text.find_last_not_of('0') + 1);
    text += "000000001";  // far below half a unit of a double: the nearest double is the tie
    expected = low;
    return text;
}

TEST_F(ListRead, RealsAreTheNearestDoubleRoundedToFloat) {
    float expected = 0;
    const std::string text = double_rounding_case(expected);
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), static_cast<double>(expected) + 0x1p-24) << text;
    ASSERT_NE(std::strtof(text.c_str(), nullptr), expected) << "not a double-rounding case: " << text;

    rtest::write_file("data.txt", text + " " + text + "D0\n");
    recordio::open(unit, "data.txt", Status::old_file);
    float a = 0, b = 0;
    ASSERT_TRUE(read_or_end(unit, list_io, a, b));
    EXPECT_EQ(a, expected) << text;
    EXPECT_EQ(b, expected) << text;
}

TEST_F(ListRead, MixedItemsOfOneRead) {
    rtest::write_file("data.txt", "3 2.5 -4\n");
    recordio::open(unit, "data.txt", Status::old_file);
    std::int32_t n = 0;
    float x = 0, y = 0;
    ASSERT_TRUE(read_or_end(unit, list_io, n, x, y));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(x, 2.5f);
    EXPECT_EQ(y, -4.0f);
}

std::string report(std::string_view first_line) {
    return std::string(first_line) +
           "\napparent state: unit 15 named data.txt\nlast format: list io\n"
           "lately reading sequential formatted external IO\n";
}

using ListReadDeathTest = ListRead;

TEST_F(ListReadDeathTest, FailuresEndTheRunWithTheReport) {
    const struct {
        const char* input;
        bool integers;
        std::size_t count;
        const char* first_line;
    } cases[] = {
        {"1.5\n", true, 1, "invalid integer: read unexpected character"},
        {"2.\n", true, 1, "invalid integer: read unexpected character"},
        {"abc\n", false, 1, "invalid number: incomprehensible list input"},
        {"abc\n", true, 1, "invalid number: incomprehensible list input"},
        {"1 2;\n", false, 2, "invalid number: incomprehensible list input"},
        {"1 x\n", false, 2, "invalid number: incomprehensible list input"},
        {"1 2\n", false, 3, "list in: end of file"},
        {"", true, 1, "list in: end of file"},
        {"1 2", false, 3, "list in: end of file"},
        // A CR belongs to a value unless a LF follows it, and no number holds one.
        {"1 2\r3 4\n", false, 2, "invalid number: incomprehensible list input"},
        {"1 2\r", false, 2, "invalid number: incomprehensible list input"},
        {"1 \r 2\n", false, 2, "invalid number: incomprehensible list input"},
        {"1 2.5e\r3\n", false, 2, "invalid number: incomprehensible list input"},
        {"7\r\n8\r", true, 2, "invalid number: incomprehensible list input"},
        // Integers that do not fit 32 bits, however many leading zeros they have.
        {"2147483648\n", true, 1, "invalid integer: read unexpected character"},
        {"-2147483649\n", true, 1, "invalid integer: read unexpected character"},
        {"00000000000000000000004294967296\n", true, 1, "invalid integer: read unexpected character"},
        // A repeat count is 1 to 10^9, digits only.
        {"1000000001*5\n", true, 1, "invalid number: incomprehensible list input"},
        {"0*5\n", true, 1, "invalid number: incomprehensible list input"},
        {"+2*5\n", false, 1, "invalid number: incomprehensible list input"},
        {"1.*5\n", false, 1, "invalid number: incomprehensible list input"},
    };
    for (const auto& c : cases) {
        rtest::write_file("data.txt", c.input);
        EXPECT_EXIT(
            {
                recordio::open(unit, "data.txt", Status::old_file);
                if (c.integers) {
                    std::vector<std::int32_t> v(c.count);
                    recordio::read(unit, list_io, std::span<std::int32_t>(v));
                } else {
                    std::vector<float> v(c.count);
                    recordio::read(unit, list_io, std::span<float>(v));
                }
            },
            ::testing::KilledBySignal(SIGABRT), rtest::exactly(report(c.first_line)))
            << c.input;
    }
}

}  // namespace
