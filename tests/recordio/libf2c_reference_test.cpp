// List-directed input against libf2c's on tricky inputs: the same bits, failures and ends of file.
#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "recordio/statements.h"
#include "test_processes.h"

namespace {

using recordio::list_io;

struct ReferenceCase {
    const char* name;
    std::string input;
    std::vector<std::string> shapes;  // one per READ; "r" letters, turned into "i" for integers
    // Where libf2c's reading differs from the runtime's rules, which govern: what the rules give.
    const char* reals_by_our_rules = nullptr;
    const char* integers_by_our_rules = nullptr;
};

std::string numbers_line(int count, int first) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::to_string(first + i) + (i % 7 == 6 ? "\t" : " ");
    return s + "\n";
}

std::vector<ReferenceCase> reference_cases() {
    return {
        {"d_exponent", "1d+4 -2D-1\n", {"rr"}},
        // libf2c takes "+1-4" for 1e-4; an exponent is introduced by E, e, D or d.
        {.name = "unlettered_exponent", .input = "1d+4 +1-4\n", .shapes = {"rr"}, .reals_by_our_rules = "error\n"},
        {"exponent_letters", "1E2 1e2 1D2 1d2 1.5E+3 2e-2\n", {"rrrrrr"}},
        {"points", "1. .5 -.5e-3 +.25\n", {"rrrr"}},
        {"repeat", "3*2\n", {"rrr"}},
        {"repeat_then_value", "3*2 7\n8\n", {"rr", "r"}},
        {"repeat_of_real", "4*1.5D0,2\n", {"rrrrr"}},
        {"repeated_nulls", "2*\n5\n", {"rrr"}},
        {"repeated_nulls_then_value", "2* 5\n", {"rrr"}},
        {"null_between_commas", "1,,3\n", {"rrr"}},
        {"null_with_blanks", "1 , , 2\n", {"rrr"}},
        {"leading_null", ",5\n", {"rr"}},
        {"only_nulls", "  ,  ,  \n", {"rrr"}},
        {"comma_at_line_start_after_value", "5\n , 7\n", {"rrr"}},
        {"comma_at_line_end", "1,\n2\n", {"rr"}},
        {"slash", "/\n4\n", {"rr", "r"}},
        {"slash_after_value", "1/2\n3\n", {"rr", "r"}},
        {"slash_mid_line", "1 2 / 3\n4\n", {"rrrr", "r"}},
        {"tabs", "1\t2\t\t3\n", {"rrr"}},
        {"crlf", "1 2\r\n3\r\n", {"rr", "r"}},
        // libf2c fails on a line that holds nothing but its CR LF: to it the CR is a character of
        // the line, while input lines may end in CR LF.
        {.name = "crlf_blank_lines",
         .input = "\r\n7\r\n\r\n8\r\n",
         .shapes = {"r", "r"},
         .reals_by_our_rules = "40e00000\n41000000\n",
         .integers_by_our_rules = "7\n8\n"},
        {"crlf_blank_before_line_end", "1 2 \r\n3\t\r\n", {"rr", "r"}},
        // libf2c takes the CR after "5" for part of the value.
        {.name = "crlf_comma_at_line_start",
         .input = "5\r\n , 7\r\n",
         .shapes = {"rrr"},
         .reals_by_our_rules = "40a00000 c4425000 40e00000\n",
         .integers_by_our_rules = "5 -777 7\n"},
        {"blank_lines", "\n\n 5\n\n6\n", {"r", "r"}},
        {"blank_line_tab_only", "\t\n5\n", {"r"}},
        {"read_over_lines", "1\n2\n3 4\n5\n", {"rrr", "r"}},
        {"long_line", numbers_line(500, 1) + "9\n", {"rrr", "r"}},
        {"very_long_line", numbers_line(20000, 10000) + "9\n", {"rr", "r"}},
        {"long_read", numbers_line(60, 1), {std::string(60, 'r')}},
        {"decimal_comma", "1,5 2,5\n", {"rr"}},
        {"unterminated_last_line", "1 2", {"rr", "r"}},
        {"unterminated_short", "1", {"rr"}},
        {"empty_file", "", {"r"}},
        {"only_line_ends", "\n\n", {"r"}},
        {"not_enough_values", "1 2\n", {"rrr"}},
        {"word", "abc\n", {"r"}},
        {"stray_semicolon", "1 ;\n", {"rr"}},
        {"sign_alone", "- 5\n", {"rr"}},
        {"point_alone", ".\n", {"r"}},
        // libf2c stops at the second point and takes 1.5; a number has one point at most, and
        // a value that is not a number stops the run rather than being read in part.
        {.name = "two_points", .input = "1.5.\n", .shapes = {"r"}, .reals_by_our_rules = "error\n",
         .integers_by_our_rules = "error\n"},
        {"zero_repeat", "0*5\n", {"r"}},
        // libf2c reads "-0" as +0.0; the nearest double to it is -0.0. No output shows the sign.
        {.name = "signs_and_zeros",
         .input = "+5 -5 007 -0\n",
         .shapes = {"rrrr"},
         .reals_by_our_rules = "40a00000 c0a00000 40e00000 80000000\n"},
        {"integer_limits", "2147483647 -2147483648\n", {"rr"}},
        // libf2c wraps 2147483648 round to -2147483648; an integer that does not fit is refused.
        {.name = "integer_overflow", .input = "2147483648\n", .shapes = {"r"}, .integers_by_our_rules = "error\n"},
        {"float_overflow_underflow", "1e39 1e-50 3.4028236e38\n", {"rrr"}},
        {"tenths", "0.1 0.7 0.3 1e-3\n", {"rrrr"}},
        {"double_rounding", "1.000000298023223876953125000000001\n", {"r"}},
        {"many_digits", "3.14159265358979323846264338327950288 0.000000000000000000000000000000000000000000001\n",
         {"rr"}},
        {"header_line", "X Y\n1 2\n", {"rr"}},
        {"trailing_sign", "1+ 2\n", {"rr"}},
        {"exponent_without_digits", "1e 2\n", {"rr"}},
        {"exponent_sign_without_digits", "1e+ 2\n", {"rr"}},
        {"words_for_infinity", "inf nan\n", {"rr"}},
    };
}

void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

class LibF2cReference : public rtest::RuntimeTest, public ::testing::WithParamInterface<ReferenceCase> {};

std::string printed_line(std::span<const std::int32_t> ints) {
    std::string s;
    for (std::size_t i = 0; i < ints.size(); ++i) {
        if (i > 0) s += ' ';
        s += std::to_string(ints[i]);
    }
    return s;
}

std::string printed_line(std::span<const float> reals) {
    std::string s;
    char hex[16];
    for (std::size_t i = 0; i < reals.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%08x", std::bit_cast<std::uint32_t>(reals[i]));
        if (i > 0) s += ' ';
        s += hex;
    }
    return s;
}

// The runtime's side, in the same form as the reference prints it: run in a child, since a
// failed READ ends the process.
int our_reads(const std::string& file, const std::vector<std::string>& shapes) {
    recordio::open(10, file, recordio::Status::old_file);
    for (const std::string& shape : shapes) {
        std::vector<std::int32_t> ints(shape.size(), -777);
        std::vector<float> reals(shape.size(), -777.25f);
        const bool integers = shape[0] == 'i';
        const bool ok = integers ? recordio::read_or_end(10, list_io, std::span<std::int32_t>(ints))
                                 : recordio::read_or_end(10, list_io, std::span<float>(reals));
        const std::string line = !ok ? "end" : integers ? printed_line(ints) : printed_line(reals);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (!ok) break;
    }
    return 0;
}

std::string ours(const std::vector<std::string>& shapes) {
    rtest::Child child([&] { return our_reads("input.txt", shapes); });
    const rtest::ChildResult r = child.wait();
    if (r.killed_by(SIGABRT)) return r.out + "error\n";
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    return r.out;
}

std::string libf2c_reads([[maybe_unused]] const std::vector<std::string>& shapes) {
#ifdef F2C_LIST_READER
    rtest::Child child([&] {
        std::vector<std::string> args{F2C_LIST_READER, "input.txt"};
        args.insert(args.end(), shapes.begin(), shapes.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        return 127;
    });
    const rtest::ChildResult r = child.wait();
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << ": " << r.err;
    return r.out;
#else
    return {};
#endif
}

bool reference_available() {
#ifdef F2C_LIST_READER
    return std::filesystem::exists(F2C_LIST_READER);
#else
    return false;
#endif
}

TEST_P(LibF2cReference, SameValuesAndOutcomes) {
    if (!reference_available()) GTEST_SKIP() << "libf2c2-dev is not installed: no reference reader";
    const ReferenceCase& c = GetParam();
    rtest::write_file("input.txt", c.input);
    for (const char letter : {'r', 'i'}) {
        std::vector<std::string> shapes = c.shapes;
        for (std::string& s : shapes) s.assign(s.size(), letter);
        const std::string reference = libf2c_reads(shapes);
        const std::string our = ours(shapes);
        // A failed READ prints nothing but "error" on either side, so failures compare as such.
        const char* by_our_rules = letter == 'r' ? c.reals_by_our_rules : c.integers_by_our_rules;
        EXPECT_EQ(our, by_our_rules != nullptr ? by_our_rules : reference)
            << (letter == 'r' ? "reals" : "integers") << " from " << ::testing::PrintToString(c.input.substr(0, 80))
            << (by_our_rules != nullptr ? " (libf2c differs here)" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, LibF2cReference, ::testing::ValuesIn(reference_cases()),
                         [](const ::testing::TestParamInfo<ReferenceCase>& p) { return p.param.name; });

}  // namespace
