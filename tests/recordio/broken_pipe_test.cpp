// A WRITE to a pipe whose reader is gone fails like any other write: the report, not a signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

#include "recordio/program.h"
#include "recordio/statements.h"
#include "test_processes.h"

namespace {

using recordio::Format;
using recordio::list_io;

// Runs three small programs, each in a child process whose unit writes to a pipe nobody reads, and
// compares how the child ended and what it left on standard error with the expected report. The
// pipe is made inside the child's program, so the test process keeps its own descriptor 1.
class BrokenPipe : public rtest::RuntimeTest {};

// A pipe whose reading end is closed: every write to it fails with EPIPE.
int pipe_without_reader() {
    int ends[2];
    // A failed setup ends the child with status 125, which the SIGABRT check below rejects.
    if (::pipe(ends) != 0) std::_Exit(125);
    ::close(ends[0]);
    return ends[1];
}

const Format a20("(A20)");

TEST_F(BrokenPipe, IsAFailedWrite) {
    const std::string broken = std::string("write: ") + std::strerror(EPIPE) + "\n";
    const struct {
        const char* what;
        void (*program)();
        std::string report;
    } cases[] = {
        {"list-directed line on the console",
         [] {
             ::dup2(pipe_without_reader(), 1);
             recordio::write(6, list_io, "a line");
         },
         broken + "apparent state: unit 6 (unnamed)\nlast format: list io\n"
                  "lately writing sequential formatted external IO\n"},
        {"formatted line on the console",
         [] {
             ::dup2(pipe_without_reader(), 1);
             recordio::write(6, a20, "a line");
         },
         broken + "apparent state: unit 6 (unnamed)\nlast format: (A20)\n"
                  "lately writing sequential formatted external IO\n"},
        {"a file unit on the pipe, written out by its CLOSE",
         [] {
             // The name only labels the unit: it shows in the report, though no file of that name
             // is opened here.
             recordio::connect(13, pipe_without_reader(), "pipe.txt");
             recordio::write(13, list_io, "a record");
             recordio::close(13);
         },
         broken + "apparent state: unit 13 named pipe.txt\nlast format: list io\n"
                  "lately writing sequential formatted external IO\n"},
    };
    for (const auto& c : cases) {
        rtest::Child child([&] { return recordio::run_program(c.program); });
        const rtest::ChildResult r = child.wait();
        // Which signal ended the child matters: an unhandled SIGPIPE would kill it too, but
        // without a report.
        EXPECT_TRUE(r.killed_by(SIGABRT)) << c.what << ": status " << r.status;
        EXPECT_EQ(r.err, c.report) << c.what;
    }
}

}  // namespace
