// Formatted READ from files: A and F fields, skipped columns, the end of the file and failures.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "recordio/statements.h"
#include "test_support.h"

namespace {

using recordio::FixedField;
using recordio::Format;
using recordio::read_or_end;
using recordio::Status;

// Checks what formatted READs store, by writing a short text to list.txt, connecting it to unit 13
// and reading it through a Format. read_or_end gives true for a record read and false at the end
// of the file. The unit is shared, so a loop closes it before the next case opens it again. The
// death test uses read, which has no end branch, and expects an abort with a report.
constexpr int unit = 13;

class FormattedRead : public rtest::RuntimeTest {
protected:
    // The file is written first because Status::old_file asks for an existing one. The unit stays
    // connected on return, so a caller closes it before asking for other content.
    void open_with(std::string_view content) {
        rtest::write_file("list.txt", content);
        recordio::open(unit, "list.txt", Status::old_file);
    }
};

std::string padded(std::string_view text, std::size_t n) {
    std::string s(text);
    s.resize(n, ' ');
    return s;
}

// EXTRA starts at column 21 and is dropped. The CR of a CR LF line end is no column of the record.
TEST_F(FormattedRead, A20TakesTwentyColumnsBlankFilled) {
    static const Format a20("(A20)");
    const struct {
        const char* line;
        std::string field;
    } cases[] = {
        {"abc\n", padded("abc", 20)},
        {"SAMPLE0000000001.txtEXTRA\n", "SAMPLE0000000001.txt"},
        {"\n", padded("", 20)},
        {"abc\r\n", padded("abc", 20)},
        {"  my file.txt  \n", padded("  my file.txt", 20)},
        {"abc", padded("abc", 20)},  // a last line without a line end is still a record
    };
    for (const auto& c : cases) {
        open_with(c.line);
        // The old content must vanish: after an empty line the field is 20 blanks, with nothing of
        // "previous" left.
        FixedField<20> field("previous");
        ASSERT_TRUE(read_or_end(unit, a20, field)) << c.line;
        EXPECT_EQ(field.view(), c.field) << c.line;
        recordio::close(unit);
    }
}

TEST_F(FormattedRead, AwIntoFieldsOfOtherLengths) {
    static const Format a5("(A5)");
    static const Format a2("(A2)");
    static const Format a("(A)");
    open_with("abcdefg\nabcdefg\nabcdefg\nab\n");
    FixedField<3> three;
    FixedField<4> four;
    // Five columns meet a field of three: "abcde" is taken and its "ab" falls away.
    ASSERT_TRUE(read_or_end(unit, a5, three));
    EXPECT_EQ(three.view(), "cde");  // the rightmost characters of the w columns
    ASSERT_TRUE(read_or_end(unit, a2, four));
    EXPECT_EQ(four.view(), "ab  ");
    ASSERT_TRUE(read_or_end(unit, a, four));
    EXPECT_EQ(four.view(), "abcd");  // A without a width: the field's own length
    ASSERT_TRUE(read_or_end(unit, a5, three));
    EXPECT_EQ(three.view(), "   ");  // columns 3 to 5 lie beyond the end of "ab"
}

// Without a point the last three digits are decimals, so 2500 gives 2.5 and 7 gives 0.007; a point
// in the field overrides that. Blanks are passed over, not read as zeros: " 1 5  " counts as 15
// and gives 0.015. Six columns are read, so the 7 of 1234567 is left out.
TEST_F(FormattedRead, F63Fields) {
    static const Format f63("(F6.3)");
    const struct {
        const char* line;
        float value;
    } cases[] = {
        {"123456\n", 123.456f}, {"  2500\n", 2.5f},  {"2.5\n", 2.5f},      {" 2.500\n", 2.5f},
        {" 1 5  \n", 0.015f},   {"\n", 0.0f},        {"      \n", 0.0f},   {"-2500\n", -2.5f},
        {"-.5\n", -0.5f},       {"7\n", 0.007f},     {"+1\n", 0.001f},     {"1234567\n", 123.456f},
        {"2.5,99\n", 2.5f},     {"  -0.1\n", -0.1f}, {"12.25 \r\n", 12.25f}, {"1.5", 1.5f},
    };
    for (const auto& c : cases) {
        open_with(c.line);
        // No case expects -99, so a READ that stores nothing is noticed, even for the blank lines
        // that must give 0.
        float value = -99;
        ASSERT_TRUE(read_or_end(unit, f63, value)) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
        recordio::close(unit);
    }
}

TEST_F(FormattedRead, SampleListRecords) {
    // Columns 1 to 6 hold the number, column 7 is skipped whatever it holds, and columns 8 to 31
    // are the name. A line that stops early still sets both items.
    static const Format record("(F6.3,1X,A24)");
    const struct {
        const char* line;
        float age;
        std::string name;
    } cases[] = {
        {" 2.500 SAMPLE0000000001_grd.txt\n", 2.5f, "SAMPLE0000000001_grd.txt"},
        {"  2500xSAMPLE0000000001_grd.txtEXTRA\n", 2.5f, "SAMPLE0000000001_grd.txt"},
        {"1.5,xname\n", 1.5f, padded("name", 24)},  // the comma ends the field; 1X skips "x"
        {"  2.5\n", 2.5f, padded("", 24)},
        {"\n", 0.0f, padded("", 24)},
    };
    for (const auto& c : cases) {
        open_with(c.line);
        float age = -99;
        FixedField<24> name("previous");
        ASSERT_TRUE(read_or_end(unit, record, age, name)) << c.line;
        EXPECT_EQ(age, c.age) << c.line;
        EXPECT_EQ(name.view(), c.name) << c.line;
        recordio::close(unit);
    }
}

TEST_F(FormattedRead, EveryReadStartsOnTheNextLine) {
    static const Format a3("(A3)");
    static const Format f("(F4.1,F4.1)");
    open_with("abcdef\nxyz\n 1.5 2.5 3.5\nuvw\n");
    FixedField<3> field;
    ASSERT_TRUE(read_or_end(unit, a3, field));
    EXPECT_EQ(field.view(), "abc");
    ASSERT_TRUE(read_or_end(unit, a3, field));
    EXPECT_EQ(field.view(), "xyz");
    float x = 0, y = 0;
    // The two F4.1 edits use columns 1 to 8; the " 3.5" left over is dropped, so the next READ
    // gets "uvw".
    ASSERT_TRUE(read_or_end(unit, f, x, y));
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, 2.5f);
    ASSERT_TRUE(read_or_end(unit, a3, field));
    EXPECT_EQ(field.view(), "uvw");
}

TEST_F(FormattedRead, FormatEndingWithItemsLeftReadsTheNextLine) {
    static const Format a3("(A3)");
    open_with("abc\ndef\n");
    FixedField<3> first, second;
    // One data edit serves two items: after "abc" the format starts again, and that restart moves
    // on to the next record, so a single READ uses two lines.
    ASSERT_TRUE(read_or_end(unit, a3, first, second));
    EXPECT_EQ(first.view(), "abc");
    EXPECT_EQ(second.view(), "def");
}

TEST_F(FormattedRead, EndOfFileBranch) {
    static const Format a20("(A20)");
    static const Format a3("(A3)");
    FixedField<20> field;
    FixedField<3> one, two;

    open_with("");
    // An empty file has no record at all, unlike a file with one empty line, which gives a blank
    // field and true.
    EXPECT_FALSE(read_or_end(unit, a20, field));
    recordio::close(unit);

    open_with("first\n");
    ASSERT_TRUE(read_or_end(unit, a20, field));
    EXPECT_FALSE(read_or_end(unit, a20, field));
    recordio::close(unit);

    open_with("abc\n");
    EXPECT_FALSE(read_or_end(unit, a3, one, two));  // the second item needs a line that is not there
    recordio::close(unit);

    // A last line without a line end is read as a record; the READ after it meets the end.
    open_with("first\nlast");
    ASSERT_TRUE(read_or_end(unit, a20, field));
    ASSERT_TRUE(read_or_end(unit, a20, field));
    EXPECT_EQ(field.view(), padded("last", 20));
    EXPECT_FALSE(read_or_end(unit, a20, field));
}

using FormattedReadDeathTest = FormattedRead;

TEST_F(FormattedReadDeathTest, FailuresEndTheRunWithTheReport) {
    const struct {
        const char* content;
        const char* format;
        int reads;  // READs without a branch; the last one fails
        const char* first_line;
    } cases[] = {
        {"", "(A20)", 1, "fmt: end of file"},
        {"abc\n", "(A20)", 2, "fmt: end of file"},
        {"abc", "(A20)", 2, "read start: end of file"},  // after an unterminated last line
        {"12a\n", "(F6.3)", 1, "fmt: read unexpected character"},
        {"age\n", "(F6.3)", 1, "fmt: read unexpected character"},
        {"1.2.3\n", "(F6.3)", 1, "fmt: read unexpected character"},
    };
    for (const auto& c : cases) {
        // The file and the format are prepared out here, but the open and the READs run in the
        // child process of EXPECT_EXIT, so the parent has no unit to close.
        rtest::write_file("list.txt", c.content);
        const Format format(c.format);
        const std::string report = std::string(c.first_line) +
                                   "\napparent state: unit 13 named list.txt\nlast format: " + c.format +
                                   "\nlately reading sequential formatted external IO\n";
        EXPECT_EXIT(
            {
                recordio::open(unit, "list.txt", Status::old_file);
                for (int i = 0; i < c.reads; ++i) {
                    // The item has to suit the edit: a float for F, a character field otherwise.
                    // Each format in the table has a single edit, so the first one decides.
                    if (format.edits()[0].kind == recordio::Edit::F) {
                        float x = 0;
                        recordio::read(unit, format, x);
                    } else {
                        FixedField<20> field;
                        recordio::read(unit, format, field);
                    }
                }
            },
            ::testing::KilledBySignal(SIGABRT), rtest::exactly(report))
            << c.content;
    }
}

}  // namespace
