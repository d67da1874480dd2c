// OPEN and CLOSE: file names, STATUS "OLD" and "NEW", reconnecting a unit, failed OPENs, unit numbers out of range.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>

#include "recordio/statements.h"
#include "test_support.h"

namespace {

using recordio::FixedField;
using recordio::list_io;
using recordio::Status;
using rtest::read_file;
using rtest::write_file;

// Checks what OPEN and CLOSE do to files on disk and what a failed OPEN reports. The tests run
// statements on a unit, then look at the directory listing, the file contents or the values read
// back. Listings are compared whole, so the working directory must start empty. Failing statements
// run in the child process of EXPECT_EXIT, because they end it with SIGABRT; files made there stay
// behind for the parent to check.
class OpenClose : public rtest::RuntimeTest {};

// The set puts the names in order, since directory_iterator promises none; subdirectories would be
// listed too.
std::set<std::string> files_here() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

TEST_F(OpenClose, NameLosesItsTrailingBlanksAndKeepsItsEmbeddedOnes) {
    // 17 characters in a field of 24: the 7 padding blanks must go, the blank after "my" must
    // stay.
    const FixedField<24> name("my sample_grd.txt");
    recordio::open(16, name, Status::new_file);
    recordio::write(16, list_io, "x");
    recordio::close(16);
    EXPECT_EQ(files_here(), std::set<std::string>{"my sample_grd.txt"});
    EXPECT_EQ(read_file("my sample_grd.txt"), " x\n");

    recordio::open(14, FixedField<20>("my sample_grd.txt"), Status::old_file);
    FixedField<3> field;
    ASSERT_TRUE(recordio::read_or_end(14, recordio::Format("(A3)"), field));
    // The record " x" has two characters, so the third column that A3 asks for is filled with a
    // blank.
    EXPECT_EQ(field.view(), " x ");
}

TEST_F(OpenClose, NewFileIsCreatedEmpty) {
    recordio::open(16, "empty.txt", Status::new_file);
    // Checked before the CLOSE: the OPEN itself makes the file, with no WRITE needed.
    EXPECT_TRUE(rtest::file_exists("empty.txt"));
    recordio::close(16);
    EXPECT_EQ(read_file("empty.txt"), "");
}

TEST_F(OpenClose, OpenOfAConnectedUnitUnderAnotherNameCompletesTheOldFile) {
    recordio::open(16, "first.txt", Status::new_file);
    recordio::write(16, list_io, "one");
    recordio::write(16, list_io, "two");
    recordio::open(16, "second.txt", Status::new_file);
    // Read while unit 16 is connected to second.txt, so both lines must have reached first.txt by
    // the end of the OPEN, without a CLOSE.
    EXPECT_EQ(read_file("first.txt"), " one\n two\n");
    recordio::write(16, list_io, "three");
    recordio::close(16);
    EXPECT_EQ(read_file("second.txt"), " three\n");
    EXPECT_EQ(read_file("first.txt"), " one\n two\n");
}

TEST_F(OpenClose, AnInputFileOpenedAfreshIsReadFromItsFirstRecord) {
    write_file("list.txt", "1\n2\n");
    std::int32_t n = 0;
    for (int pass = 0; pass < 2; ++pass) {
        recordio::open(13, "list.txt", Status::old_file);
        ASSERT_TRUE(recordio::read_or_end(13, list_io, n));
        // A position kept from the first pass would give 2 here.
        EXPECT_EQ(n, 1) << pass;
        recordio::close(13);
    }
}

TEST_F(OpenClose, CloseOfAnUnconnectedUnitDoesNothing) {
    recordio::close(17);
    recordio::close(17);
    EXPECT_EQ(files_here(), std::set<std::string>{});
}

using OpenCloseDeathTest = OpenClose;

// The state that the report describes: the latest statement a list-directed READ of a file.
void after_a_list_read() {
    // The failing cases do not use unit 12, so the two halves of a report can be told apart: unit
    // and name come from the OPEN, the last lines from this READ.
    write_file("answers.txt", "1\n");
    recordio::open(12, "answers.txt", Status::old_file);
    std::int32_t answer = 0;
    recordio::read(12, list_io, answer);
}

constexpr const char* after_list_read_lines =
    "last format: list io\nlately reading sequential formatted external IO\n";

TEST_F(OpenCloseDeathTest, FailedOpensAreReported) {
    write_file("out.txt", "keep me\n");
    // The table holds only a view of the name, so the field must outlive it. The report shows the
    // name without its 10 padding blanks.
    const FixedField<20> padded_missing("nofile.txt");
    const FixedField<20> blank;
    const struct {
        int unit;
        std::string_view name;
        Status status;
        const char* lines;  // the first two lines of the report
    } cases[] = {
        {15, "nofile.txt", Status::old_file, "open: No such file or directory\napparent state: unit 15 named nofile.txt\n"},
        {14, padded_missing, Status::old_file,
         "open: No such file or directory\napparent state: unit 14 named nofile.txt\n"},
        // The report names the file being opened, even when its name is blank.
        {13, blank, Status::old_file, "open: null file name\napparent state: unit 13 named \n"},
        {13, blank, Status::new_file, "open: null file name\napparent state: unit 13 named \n"},
        {16, "out.txt", Status::new_file, "open: 'new' file exists\napparent state: unit 16 named out.txt\n"},
        {100, "other.txt", Status::new_file, "open: illegal unit number\napparent state: unit 100 (unnamed)\n"},
        {-1, "other.txt", Status::new_file, "open: illegal unit number\napparent state: unit -1 (unnamed)\n"},
    };
    for (const auto& c : cases) {
        // The list READ is repeated in each child, as nothing in memory carries over from one case
        // to the next.
        EXPECT_EXIT(
            {
                after_a_list_read();
                recordio::open(c.unit, c.name, c.status);
            },
            ::testing::KilledBySignal(SIGABRT), rtest::exactly(std::string(c.lines) + after_list_read_lines))
            << c.unit << " " << c.name;
    }
    // Neither a missing file nor another one is made, and an existing file is left untouched.
    EXPECT_EQ(files_here(), (std::set<std::string>{"answers.txt", "out.txt"}));
    EXPECT_EQ(read_file("out.txt"), "keep me\n");
}

TEST_F(OpenCloseDeathTest, CloseAndConnectOfANumberThatNamesNoUnitAreReported) {
    // As every statement reports such a number, also where a unit in range would be left alone
    // (a CLOSE of an unconnected unit) or connected without a question.
    const struct {
        const char* what;
        std::function<void()> statement;
        const char* lines;  // the first two lines of the report
    } cases[] = {
        {"CLOSE 100", [] { recordio::close(100); }, "close: illegal unit number\napparent state: unit 100 (unnamed)\n"},
        {"CLOSE -1", [] { recordio::close(-1); }, "close: illegal unit number\napparent state: unit -1 (unnamed)\n"},
        {"connect 100", [] { recordio::connect(100, ::dup(1), "other.txt"); },
         "open: illegal unit number\napparent state: unit 100 (unnamed)\n"},
        {"connect -1", [] { recordio::connect(-1, ::dup(1), "other.txt"); },
         "open: illegal unit number\napparent state: unit -1 (unnamed)\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                after_a_list_read();
                c.statement();
            },
            ::testing::KilledBySignal(SIGABRT), rtest::exactly(std::string(c.lines) + after_list_read_lines))
            << c.what;
    }
    EXPECT_EQ(files_here(), std::set<std::string>{"answers.txt"});
}

TEST_F(OpenCloseDeathTest, NewFileUnderTheNameStillConnectedToTheUnitFailsToo) {
    // Reopening must not start the file again: what was written stays, and the OPEN fails.
    EXPECT_EXIT(
        {
            recordio::open(16, "out.txt", Status::new_file);
            recordio::write(16, list_io, "written once");
            recordio::open(16, "out.txt", Status::new_file);
        },
        ::testing::KilledBySignal(SIGABRT),
        rtest::exactly("open: 'new' file exists\napparent state: unit 16 named out.txt\n"
                       "last format: list io\nlately writing sequential formatted external IO\n"));
    // The child ended by abort without a CLOSE, so the line must have been in the file by then.
    EXPECT_EQ(read_file("out.txt"), " written once\n");
}

}  // namespace
