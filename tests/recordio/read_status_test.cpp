// READs and OPENs that return their failure as a status: the kinds, the messages, the lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "recordio/statements.h"
#include "test_support.h"

namespace {

using recordio::Format;
using recordio::IoStatus;
using recordio::list_io;
using recordio::Status;

// Runs READ and OPEN statements that hand back an IoStatus and compares its kind, message and line
// numbers with exact expected text. Each test writes its own input file, opens it on a unit and
// then reads in order, so a result depends on where the previous READ left the unit. The fixture
// closes the units afterwards.
class ReadStatus : public rtest::RuntimeTest {};

constexpr int unit = 15;

TEST_F(ReadStatus, ListDirectedPairsReportTheirLinesAndWhatTheyDiscard) {
    rtest::write_file("sample.txt", "1 2\n5,87 17,33\n\n12.5\n3.1\nX-length Y-length\n7 8\n");
    recordio::open(unit, "sample.txt", Status::old_file);
    const struct {
        IoStatus::Kind kind;
        const char* message;
        std::int64_t first_line, last_line;
        bool discarded;
        float x, y;
    } expected[] = {
        {IoStatus::Kind::ok, "", 1, 1, false, 1, 2},
        {IoStatus::Kind::ok, "", 2, 2, true, 5, 87},       // decimal commas: four values
        {IoStatus::Kind::ok, "", 4, 5, false, 12.5f, 3.1f},  // a pair over two lines
        {IoStatus::Kind::error, "invalid number: incomprehensible list input", 6, 6, false, 12.5f, 3.1f},
        {IoStatus::Kind::ok, "", 7, 7, false, 7, 8},  // the READ after a failure starts on the next line
        {IoStatus::Kind::end_of_file, "list in: end of file", 7, 7, false, 7, 8},
        // The READ before met the end, so this one fails at its start.
        {IoStatus::Kind::end_of_file, "read start: end of file", 7, 7, false, 7, 8},
    };
    // Declared outside the loop because a failed READ must leave its variables alone: the error
    // row still expects 12.5 and 3.1 from the row before it.
    float x = 0, y = 0;
    for (const auto& e : expected) {
        const IoStatus s = recordio::read_status(unit, list_io, x, y);
        EXPECT_EQ(s.kind, e.kind) << e.first_line;
        EXPECT_EQ(s.message, e.message) << e.first_line;
        EXPECT_EQ(s.first_line, e.first_line) << e.message;
        EXPECT_EQ(s.last_line, e.last_line) << e.message;
        EXPECT_EQ(s.discarded_values, e.discarded) << e.first_line;
        EXPECT_EQ(x, e.x) << e.first_line;
        EXPECT_EQ(y, e.y) << e.first_line;
    }
}

TEST_F(ReadStatus, AReadAfterAnUnterminatedLastLineFailsAtItsStart) {
    // With no line end after the last record, the second READ already fails with "read start"; in
    // the table above, where the last line is terminated, the first READ past the end reports
    // "list in" instead.
    rtest::write_file("sample.txt", "1 2");
    recordio::open(unit, "sample.txt", Status::old_file);
    float x = 0, y = 0;
    EXPECT_TRUE(recordio::read_status(unit, list_io, x, y).ok());
    const IoStatus s = recordio::read_status(unit, list_io, x, y);
    EXPECT_EQ(s.kind, IoStatus::Kind::end_of_file);
    EXPECT_EQ(s.message, "read start: end of file");
}

TEST_F(ReadStatus, FormattedReadsAndOpens) {
    static const Format a20("(A20)");
    rtest::write_file("list.txt", "SAMPLE0000000001.txt\n");
    // Three refused OPENs on unit 14 come first, so the successful one below also shows that a
    // refusal leaves the unit usable.
    EXPECT_EQ(recordio::open_status(14, "missing.txt", Status::old_file).message, "open: No such file or directory");
    EXPECT_EQ(recordio::open_status(14, "list.txt", Status::new_file).message, "open: 'new' file exists");
    EXPECT_EQ(recordio::open_status(14, "    ", Status::old_file).message, "open: null file name");
    ASSERT_TRUE(recordio::open_status(14, "list.txt", Status::old_file).ok());
    recordio::FixedField<20> name;
    const IoStatus first = recordio::read_status(14, a20, name);
    EXPECT_TRUE(first.ok());
    EXPECT_EQ(first.first_line, 1);
    EXPECT_EQ(name.view(), "SAMPLE0000000001.txt");
    const IoStatus end = recordio::read_status(14, a20, name);
    EXPECT_EQ(end.kind, IoStatus::Kind::end_of_file);
    EXPECT_EQ(end.message, "fmt: end of file");
    float x = 0;
    // Unit 20 is not opened in this test, so the READ fails before any input is looked at.
    EXPECT_EQ(recordio::read_status(20, list_io, x).message, "read: unit not connected");
}

}  // namespace
