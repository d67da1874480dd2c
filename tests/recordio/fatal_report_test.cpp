// The fatal I/O report: its four lines after each kind of statement, full devices, files completed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "recordio/program.h"
#include "recordio/statements.h"
#include "test_support.h"

namespace {

using recordio::FixedField;
using recordio::Format;
using recordio::list_io;
using recordio::Status;
using rtest::exactly;
using rtest::read_file;
using rtest::write_file;
using ::testing::KilledBySignal;

// Provokes fatal I/O errors inside EXPECT_EXIT, so each one ends a child process, and compares
// standard error with the expected report: the failed operation, the unit, the last format and the
// last direction of transfer. Descriptors replaced and units opened in the child do not touch the
// test process. Files do outlast the child, and that is how some tests check which records were on
// disk when it died.
class FatalReportDeathTest : public rtest::RuntimeTest {};

const Format a20("(A20)");

// The failure that ends most of the simple cases. It uses unit 15, which no case's own statement
// uses, so the first two report lines come from this OPEN and the rest from the statement before
// it. No test here may create nofile.txt.
void open_missing_file() { recordio::open(15, "nofile.txt", Status::old_file); }

TEST_F(FatalReportDeathTest, LinesThreeAndFourDescribeTheLatestStatement) {
    // The name is exactly 20 characters long, so it fills the FixedField<20> that the A20 edit
    // reads.
    write_file("list.txt", "SAMPLE0000000001.txt\n");
    write_file("answer.txt", "1\n");
    const struct {
        const char* what;
        std::function<void()> statement;
        // What follows the two lines of the failed OPEN. After a completed formatted statement
        // there is no "last format" line, while after a list-directed one it stays.
        const char* lines;
    } cases[] = {
        {"list-directed READ",
         [] {
             recordio::open(14, "answer.txt", Status::old_file);
             std::int32_t n = 0;
             recordio::read(14, list_io, n);
         },
         "last format: list io\nlately reading sequential formatted external IO\n"},
        {"completed formatted READ",
         [] {
             recordio::open(14, "list.txt", Status::old_file);
             FixedField<20> name;
             recordio::read(14, a20, name);
         },
         "lately reading sequential formatted external IO\n"},
        {"list-directed WRITE",
         [] {
             recordio::open(16, "list-out.txt", Status::new_file);
             recordio::write(16, list_io, 1.5f);
         },
         "last format: list io\nlately writing sequential formatted external IO\n"},
        {"completed formatted WRITE",
         [] {
             recordio::open(16, "formatted-out.txt", Status::new_file);
             recordio::write(16, a20, "text");
         },
         "lately writing sequential formatted external IO\n"},
    };
    for (const auto& c : cases) {
        // Both calls run in the child, one after the other, so the OPEN finds the state that the
        // case's statement left behind.
        EXPECT_EXIT(
            {
                c.statement();
                open_missing_file();
            },
            KilledBySignal(SIGABRT),
            exactly(std::string("open: No such file or directory\napparent state: unit 15 named nofile.txt\n") +
                    c.lines))
            << c.what;
    }
}

void stdin_at_end() {
    // /dev/null gives end of file at the first read, whatever input the tests were started with.
    // Call this only inside the EXPECT_EXIT statement, or the test process loses its own standard
    // input.
    const int fd = ::open("/dev/null", O_RDONLY);
    ::dup2(fd, 0);
    ::close(fd);
}

TEST_F(FatalReportDeathTest, ConsoleUnitsAreUnnamed) {
    EXPECT_EXIT(
        {
            stdin_at_end();
            float xy[2] = {};
            recordio::read(5, list_io, std::span<float>(xy));
        },
        KilledBySignal(SIGABRT),
        exactly("list in: end of file\napparent state: unit 5 (unnamed)\nlast format: list io\n"
                "lately reading sequential formatted external IO\n"));
    // Here the formatted READ itself fails, so it is still in progress and its format is reported,
    // unlike the completed formatted statements in the test above.
    EXPECT_EXIT(
        {
            stdin_at_end();
            FixedField<20> list;
            recordio::read(5, a20, list);
        },
        KilledBySignal(SIGABRT),
        exactly("fmt: end of file\napparent state: unit 5 (unnamed)\nlast format: (A20)\n"
                "lately reading sequential formatted external IO\n"));
}

TEST_F(FatalReportDeathTest, FilesAreCompletedBeforeTheEnd) {
    EXPECT_EXIT(
        {
            recordio::open(16, "grid.txt", Status::new_file);
            recordio::write(16, list_io, 1, ",", 2);
            recordio::write(16, a20, "second record");
            recordio::open(13, "points.txt", Status::new_file);
            recordio::write(13, list_io, "other file");
            open_missing_file();
        },
        KilledBySignal(SIGABRT), "open: No such file or directory");
    // Read after the child has died from SIGABRT, so the records must have reached the disk before
    // the abort, on both units and not just the latest one. A20 puts 7 blanks before the 13
    // characters of "second record".
    EXPECT_EQ(read_file("grid.txt"), " 1, 2\n       second record\n");
    EXPECT_EQ(read_file("points.txt"), " other file\n");
}

// A unit on the full device: every write that reaches it fails.
void connect_full_device(int unit) {
    // /dev/full can be opened like any file, but a write to it fails with ENOSPC, the "No space
    // left on device" of the reports.
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    recordio::connect(unit, fd, "/dev/full");
}

TEST_F(FatalReportDeathTest, WriteToAFullDevice) {
    // The records are sent when the unit is closed: the CLOSE reports the failed write.
    EXPECT_EXIT(
        {
            connect_full_device(13);
            recordio::write(13, list_io, "x");
            recordio::close(13);
        },
        KilledBySignal(SIGABRT),
        exactly("write: No space left on device\napparent state: unit 13 named /dev/full\n"
                "last format: list io\nlately writing sequential formatted external IO\n"));
    // Records beyond what a unit holds are sent during the statement, which is then in progress.
    static const Format a100("(A100)");
    // 2000 records of 100 characters and a newline make 202000 bytes, more than the unit holds
    // back. The failure therefore comes up inside the WRITE, and the report names (A100) as the
    // format in use.
    EXPECT_EXIT(
        {
            connect_full_device(14);
            const std::vector<std::string> records(2000, std::string(100, 'r'));
            recordio::write(14, a100, recordio::each(2000, [&](int k, auto emit) { emit(records[k]); }));
        },
        KilledBySignal(SIGABRT),
        exactly("write: No space left on device\napparent state: unit 14 named /dev/full\n"
                "last format: (A100)\nlately writing sequential formatted external IO\n"));
}

void write_to_a_full_device_and_return() {
    // Unit 16 is left open on purpose: with a CLOSE here, the failure would come up before the end
    // of the program.
    connect_full_device(16);
    recordio::write(16, list_io, 3);
}

TEST_F(FatalReportDeathTest, EndOfTheProgramReportsAFullDevice) {
    // Units still open when the main routine returns are closed, a failure reported the same way.
    EXPECT_EXIT(std::exit(recordio::run_program(write_to_a_full_device_and_return)), KilledBySignal(SIGABRT),
                exactly("write: No space left on device\napparent state: unit 16 named /dev/full\n"
                        "last format: list io\nlately writing sequential formatted external IO\n"));
}

TEST_F(FatalReportDeathTest, AStatementStartedWithinAnotherIsRefused) {
    // An item's callback that starts a statement: the one in progress keeps its record, and the
    // report describes it; its file keeps the whole records written before it.
    static const Format i4("(I4)");
    // The format is static, so the lambdas can use it without a capture.
    const struct {
        const char* what;
        std::function<void()> inner;
        // The first line names the unit of the refused inner statement. The lines after it
        // describe the outer WRITE on unit 16, whichever unit the inner one asked for.
        const char* first_line;
    } cases[] = {
        {"a WRITE on another unit", [] { recordio::write(6, list_io, "inner"); }, "write: recursive I/O on unit 6\n"},
        {"a WRITE on the same unit", [] { recordio::write(16, i4, 99); }, "write: recursive I/O on unit 16\n"},
        {"a READ", [] { std::int32_t n = 0; recordio::read(5, list_io, n); }, "read: recursive I/O on unit 5\n"},
        {"an OPEN", [] { recordio::open(17, "other.txt", Status::new_file); }, "open: recursive I/O on unit 17\n"},
        {"a CLOSE", [] { recordio::close(16); }, "close: recursive I/O on unit 16\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                recordio::open(16, "outer.txt", Status::new_file);
                recordio::write(16, i4, 7);
                recordio::write(16, i4, recordio::each(3, [&](int k, auto emit) {
                                    // The inner statement comes before emit, so the value 2 is
                                    // never handed over. By then 7 and 0 stand in finished
                                    // records, while 1 is in a record still being built and does
                                    // not reach the file.
                                    if (k == 2) c.inner();
                                    emit(k);
                                }));
            },
            KilledBySignal(SIGABRT),
            exactly(std::string(c.first_line) +
                    "apparent state: unit 16 named outer.txt\nlast format: (I4)\n"
                    "lately writing sequential formatted external IO\n"))
            << c.what;
        // The records finished before the callback of the third item, each whole and as written:
        // the second ends only when the third item takes the format from its start again.
        EXPECT_EQ(read_file("outer.txt"), "   7\n   0\n") << c.what;
        // The refused OPEN must fail before it has any effect on the disk.
        EXPECT_FALSE(rtest::file_exists("other.txt")) << c.what;
        // The cases share one file name; removing it makes sure that the next case reads what its
        // own child wrote.
        std::remove("outer.txt");
    }
}

}  // namespace
