// Formatted WRITE to a file: the records that a format and its items make, byte for byte.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "recordio/statements.h"
#include "test_support.h"

namespace {

using recordio::each;
using recordio::FixedField;
using recordio::Format;
using recordio::joined;
using recordio::write;
using rtest::written_to_file;

// Checks the exact text that formatted WRITEs put into a file. written_to_file takes unit 16 and a
// callable holding the WRITE, and gives back the text to compare. header and row make the two
// kinds of record of the labelled grid file from a variable number of items, while f6_1 and i4
// build the long expected lines through printf. The death test expects an abort with a report when
// a format cannot take an item.
constexpr int unit = 16;

class FormattedWrite : public rtest::RuntimeTest {};

// Agrees with F6.1 only while the text fits six columns, since printf widens a longer number. The
// limits used here, 0.0 to 150.0, fit.
std::string f6_1(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%6.1f", static_cast<double>(v));
    return buf;
}

std::string i4(std::int32_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4d", v);
    return buf;
}

// The class header of the labelled grid file, with classes of width 1 from 0.
std::string header(int classes) {
    // A10 takes the ten characters of "DY I, DX -" and A1 the comma after them; then each class
    // uses one pass of the group, as in "   0.0-   1.0,".
    static const Format format("(A10,A1,100(F6.1,A1,F6.1,1A))");
    const FixedField<1> tab(",");
    return written_to_file(unit, [&] {
        write(unit, format, "DY I, DX -", tab, each(classes, [&](int k, auto emit) {
                  const auto upper = static_cast<float>(k + 1);
                  // Four items per class match the four edits of the group; another number would
                  // shift the later classes onto edits of the wrong kind.
                  emit(upper - 1.0f, "-", upper, tab);
              }));
    });
}

// A row of the labelled grid file: the Y class limits, then the counts joined by commas.
std::string row(float lower, float upper, const std::vector<std::int32_t>& counts) {
    static const Format format("(F6.1,A1,F6.1,A3,A1,100(I4,1A))");
    const FixedField<1> tab(",");
    return written_to_file(unit, [&] {
        // joined puts the comma between counts and not after the last, so a row ends with a number
        // where the header ends with a comma.
        write(unit, format, lower, "-", upper, " : ", " ", joined(std::span<const std::int32_t>(counts), tab));
    });
}

TEST_F(FormattedWrite, LiteralAfterTheLastItemIsWrittenUpToTheNextDataEdit) {
    EXPECT_EQ(header(3), "DY I, DX -,   0.0-   1.0,   1.0-   2.0,   2.0-   3.0,\n");
    EXPECT_EQ(row(0, 2, {5, 12, 0}), "   0.0-   2.0 :     5,  12,   0\n");
    EXPECT_EQ(row(2, 4, {1}), "   2.0-   4.0 :     1\n");

    const Format age("('The maximum age is ',F6.3,' Ma')");
    EXPECT_EQ(written_to_file(unit, [&] { write(unit, age, 2.5f); }), "The maximum age is  2.500 Ma\n");
    const Format treated("('. . .',I3,' files treated. . .')");
    EXPECT_EQ(written_to_file(unit, [&] { write(unit, treated, std::int32_t{12}); }),
              ". . . 12 files treated. . .\n");
    // With the items used up, output runs on through ' a' and stops at the second I2, so ' b' is
    // not written.
    const Format two("(I2,' a',I2,' b')");
    EXPECT_EQ(written_to_file(unit, [&] { write(unit, two, std::int32_t{1}); }), " 1 a\n");
    const Format text("('no items')");
    EXPECT_EQ(written_to_file(unit, [&] { write(unit, text); }), "no items\n");
}

TEST_F(FormattedWrite, OneHundredAndFiftyItemsThroughAGroupOfOneHundredTakeTwoLines) {
    std::string first = "DY I, DX -,";
    std::string second;
    for (int k = 0; k < 150; ++k) {
        const auto upper = static_cast<float>(k + 1);
        (k < 100 ? first : second) += f6_1(upper - 1.0f) + "-" + f6_1(upper) + ",";
    }
    // The restart uses the group's count of 100 again but not the heading before it, so classes
    // 100 to 149 stand alone on the second line.
    EXPECT_EQ(header(150), first + "\n" + second + "\n");

    std::vector<std::int32_t> counts(150);
    for (std::size_t k = 0; k < counts.size(); ++k) counts[k] = static_cast<std::int32_t>(k * 7 % 10001);
    std::string row_first = "   0.0-   2.0 :  ";
    std::string row_second;
    for (std::size_t k = 0; k < 150; ++k) {
        (k < 100 ? row_first : row_second) += (counts[k] >= 10000 ? "****" : i4(counts[k])) + (k < 149 ? "," : "");
    }
    EXPECT_EQ(row(0, 2, counts), row_first + "\n" + row_second + "\n");
}

// A format without groups restarts whole. Otherwise it restarts at the last group on the top
// level, repeat count included: in (A2,2(I1,2(I2))) the 7 goes through I1 on the new line, not
// through the inner I2. Literals before that group are not written again.
TEST_F(FormattedWrite, ReversionStartsANewLineAtTheLastTopLevelGroup) {
    const struct {
        const char* format;
        bool text_first;  // the item "ab" before the counts 1, 2, ...
        int counts;
        const char* text;
    } cases[] = {
        {"(I3)", false, 3, "  1\n  2\n  3\n"},
        {"(I2,I2)", false, 3, " 1 2\n 3\n"},
        {"(A2,2(I1,2(I2)))", true, 7, "ab1 2 34 5 6\n7\n"},
        {"(A2,'<',2(I2),'>')", true, 5, "ab< 1 2>\n 3 4>\n 5\n"},
        // An X at the end of the format is no column of the record it ends, nor of the next.
        {"(I2,2X)", false, 3, " 1\n 2\n 3\n"},
        {"(I2,3X,I1,2X)", false, 3, " 1   2\n 3\n"},
    };
    for (const auto& c : cases) {
        const Format f(c.format);
        const auto counts = each(c.counts, [](int k, auto emit) { emit(static_cast<std::int32_t>(k + 1)); });
        const std::string text = written_to_file(unit, [&] {
            if (c.text_first) {
                write(unit, f, "ab", counts);
            } else {
                write(unit, f, counts);
            }
        });
        EXPECT_EQ(text, c.text) << c.format;
    }
}

TEST_F(FormattedWrite, ColumnsSkippedByXAndWidthsOfA) {
    const Format skip("(I2,3X,I2)");
    EXPECT_EQ(written_to_file(unit, [&] { write(unit, skip, std::int32_t{1}, std::int32_t{2}); }), " 1    2\n");
    const Format record("(F6.3,1X,A24)");
    const FixedField<24> name("SAMPLE0000000001_grd.txt");
    EXPECT_EQ(written_to_file(unit, [&] { write(unit, record, 2.5f, name); }), " 2.500 SAMPLE0000000001_grd.txt\n");
    // A text shorter than w is set to the right, "  abc"; a longer one keeps its first characters,
    // "xy"; a plain A takes the field's own four, "ab  ".
    const Format widths("(A5,A2,A,A1)");
    const FixedField<4> field("ab");
    EXPECT_EQ(written_to_file(unit, [&] { write(unit, widths, "abc", "xyz", field, ","); }), "  abcxyab  ,\n");
    // -0.1234 needs seven columns with its leading zero, so in six the zero is left out. Negative
    // zero is written without a sign.
    const Format point("(F6.4,A1,F6.4,A1,F7.3,A1,F6.2)");
    EXPECT_EQ(written_to_file(unit, [&] { write(unit, point, 0.5f, ",", -0.1234f, ",", -0.0f, ",", 12.5f); }),
              "0.5000,-.1234,  0.000, 12.50\n");
}

class FormattedWriteDeathTest : public rtest::RuntimeTest {};

TEST_F(FormattedWriteDeathTest, ItemsThatTheFormatCannotTakeEndTheRunWithTheReport) {
    // Static, so that the lambdas in the table can name these formats without capturing them.
    static const Format text_only("('text')");
    static const Format integer("(I4)");
    static const Format literal_group("(I3,('x'))");  // starts again at a group without a data edit
    const struct {
        const Format& format;
        std::function<void()> statement;
        const char* message;
    } cases[] = {
        {text_only, [] { write(unit, text_only, std::int32_t{1}); }, "no data edit descriptor for the items left"},
        {integer, [] { write(unit, integer, 1.5f); }, "item does not match its edit descriptor"},
        {integer, [] { write(unit, integer, "a"); }, "item does not match its edit descriptor"},
        {literal_group, [] { write(unit, literal_group, std::int32_t{1}, std::int32_t{2}); },
         "no data edit descriptor for the items left"},
    };
    for (const auto& c : cases) {
        // Status::new_file wants a name not yet in use, and the child of an earlier case may have
        // left the file behind.
        std::filesystem::remove("other.txt");
        EXPECT_EXIT(
            {
                recordio::open(unit, "other.txt", recordio::Status::new_file);
                c.statement();
            },
            ::testing::KilledBySignal(SIGABRT),
            rtest::exactly(std::string("fmt: ") + c.message + "\napparent state: unit " + std::to_string(unit) +
                           " named other.txt\nlast format: " + c.format.text() +
                           "\nlately writing sequential formatted external IO\n"))
            << c.format.text();
    }
}

}  // namespace
