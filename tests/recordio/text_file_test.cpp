// Text files as each platform has them: the line end of every record, and where input ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_text.h"
#include "recordio/runtime.h"
#include "recordio/statements.h"
#include "test_support.h"

namespace {

using recordio::FixedField;
using recordio::Format;
using recordio::list_io;
using recordio::read_or_end;
using recordio::Status;
using rtest::windows;

class TextFile : public rtest::RuntimeTest {};

// The fields that "(A3)" READs take from the file until its end.
std::vector<std::string> a3_fields_of(const std::string& content) {
    rtest::write_file("in.txt", content);
    recordio::open(13, "in.txt", Status::old_file);
    static const Format a3("(A3)");
    std::vector<std::string> fields;
    FixedField<3> field;
    while (read_or_end(13, a3, field)) fields.emplace_back(field.view());
    recordio::close(13);
    return fields;
}

TEST_F(TextFile, EveryRecordEndsWithThePlatformsLineEnd) {
    recordio::open(16, "out.txt", Status::new_file);
    recordio::write(16, list_io, 5, ",", 12);
    recordio::write(16, Format("(A2,'|')"), "ab");
    recordio::write(16, Format("(I2)"), 1, 2);  // the format starts again: two records
    recordio::close(16);
    const std::string line_end(rtest::record_line_end);
    EXPECT_EQ(rtest::read_file("out.txt"), " 5, 12" + line_end + "ab|" + line_end + " 1" + line_end + " 2" + line_end);
}

TEST_F(TextFile, InputLinesEndInCrLfOrLf) {
    EXPECT_EQ(a3_fields_of("ab\r\ncd\nef\r\n\r\n"), (std::vector<std::string>{"ab ", "cd ", "ef ", "   "}));
}

TEST_F(TextFile, TheColumnsOfALineSeeALineEndOfCrLfRightAfterThem) {
    // As the closing pause asks of its reply: "go" and then the line end, which a Windows
    // console always sends as CR LF.
    const struct {
        const char* content;
        const char* columns;
        bool ends;
    } cases[] = {
        {"go\r\n", "go", true}, {"go\n", "go", true},   {"g\r\n", "g", true},      {"gone\r\n", "go", false},
        {"go\rx\n", "go", false}, {"go \r\n", "go", false}, {"go", "go", false},
    };
    for (const auto& c : cases) {
        rtest::write_file("in.txt", c.content);
        recordio::open(13, "in.txt", Status::old_file);
        bool ends = !c.ends;
        EXPECT_EQ(recordio::units()[13].line_columns(2, &ends), c.columns) << c.content;
        EXPECT_EQ(ends, c.ends) << c.content;
        recordio::close(13);
    }
}

TEST_F(TextFile, CtrlZEndsTheInputOnWindowsAndIsACharacterElsewhere) {
    const struct {
        const char* what;
        std::string content;
        std::vector<std::string> posix, windows;
    } cases[] = {
        {"at the start of a line", "ab\n\x1a" "cd\nef\n", {"ab ", "\x1a" "cd", "ef "}, {"ab "}},
        {"alone on the first line", "\x1a\nab\n", {"\x1a  ", "ab "}, {}},
        {"after a line end as the last byte", "ab\ncd\n\x1a", {"ab ", "cd ", "\x1a  "}, {"ab ", "cd "}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a3_fields_of(c.content), windows ? c.windows : c.posix) << c.what;
    }
}

TEST_F(TextFile, WhatFollowsACtrlZIsNeverReadNotEvenBeyondTheFirstBlock) {
    // The lines after the Ctrl-Z reach far beyond the runtime's first read of the file.
    std::string content = "ab\n\x1a\n";
    for (int i = 0; i < 50000; ++i) content += "xy\n";
    const std::vector<std::string> fields = a3_fields_of(content);
    if (windows) {
        EXPECT_EQ(fields, std::vector<std::string>{"ab "});
    } else {
        ASSERT_EQ(fields.size(), 50002u);
        EXPECT_EQ(fields[1], "\x1a  ");
        EXPECT_EQ(fields.back(), "xy ");
    }
}

}  // namespace
