// An interrupt while a unit's write is under way waits until the unit is consistent again, and
// no longer than the write's first part.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "recordio/program.h"
#include "recordio/statements.h"
#include "test_processes.h"

namespace {

using recordio::list_io;

class InterruptDeferral : public rtest::RuntimeTest {};

constexpr std::int32_t record_count = 20000;  // more than one block of the unit's buffer
int pipe_ends[2] = {-1, -1};

// Fills unit 13, connected to a pipe that holds one page: the first block of records goes out
// in one write that the pipe takes only in part before it blocks.
void writing_program() {
    ::close(pipe_ends[0]);
    recordio::connect(13, pipe_ends[1], "pipe.txt");
    for (std::int32_t k = 0; k < record_count; ++k) recordio::write(13, list_io, k);
    recordio::write(6, list_io, "not reached");
}

std::string records(std::int32_t count) {
    std::string all;
    for (std::int32_t k = 0; k < count; ++k) all.append(" ").append(std::to_string(k)).append("\n");
    return all;
}

TEST_F(InterruptDeferral, APartlyWrittenBlockIsFinishedOnceThenTheRunEnds) {
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const int page = static_cast<int>(::sysconf(_SC_PAGESIZE));
    ASSERT_EQ(::fcntl(pipe_ends[1], F_SETPIPE_SZ, page), page);
    rtest::Child child([] {
        rtest::leave_terminal();
        return recordio::run_program(writing_program);
    });
    ::close(pipe_ends[1]);
    ASSERT_TRUE(child.wait_until_blocked());  // in the write, with one page of it taken
    ::kill(child.pid(), SIGINT);
    std::string received;
    char buffer[65536];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_ends[0]);
    const rtest::ChildResult r = child.wait();

    EXPECT_TRUE(r.exited_with(1)) << r.status;
    EXPECT_EQ(r.err, "Interrupt\n");
    EXPECT_EQ(r.out, "");
    // Every record that reached the pipe reached it once, whole and in order; the first block
    // went out in full although the interrupt came in its middle, and the run ended after it.
    const std::string all = records(record_count);
    EXPECT_GT(received.size(), static_cast<std::size_t>(page));
    EXPECT_LT(received.size(), all.size());
    EXPECT_EQ(received, all.substr(0, received.size()));
    EXPECT_TRUE(!received.empty() && received.back() == '\n');
}

// Unit 20, unnamed as the console units are, on a pipe with room for one page that nobody
// reads: a record of four pages goes out in one write, which the pipe takes only in part.
std::size_t page = 0;

std::string long_record() { return std::string(4 * page, 'x'); }

void console_program() {
    ::close(pipe_ends[0]);
    recordio::connect(20, pipe_ends[1], {});
    recordio::write(20, list_io, long_record());
    recordio::write(6, list_io, "not reached");
}

TEST_F(InterruptDeferral, AnInterruptEndsTheRunAtAPartlyDoneConsoleWrite) {
    ASSERT_EQ(::pipe(pipe_ends), 0);
    page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    ASSERT_EQ(::fcntl(pipe_ends[1], F_SETPIPE_SZ, static_cast<int>(page)), static_cast<int>(page));
    rtest::Child child([] {
        rtest::leave_terminal();
        return recordio::run_program(console_program);
    });
    ::close(pipe_ends[1]);
    ASSERT_TRUE(child.wait_until_blocked());  // in the write, with one page of it taken
    ::kill(child.pid(), SIGINT);
    const rtest::ChildResult r = child.wait();  // the pipe is read only after the end
    std::string received;
    char buffer[65536];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_ends[0]);

    EXPECT_TRUE(r.exited_with(1)) << r.status;
    EXPECT_EQ(r.err, "Interrupt\n");
    EXPECT_EQ(r.out, "");
    // The page the pipe took (the record's leading blank, then its first characters) and
    // nothing after it: the rest of a console record is not sent.
    std::string first_page(page, 'x');
    first_page[0] = ' ';
    EXPECT_EQ(received, first_page);
}

}  // namespace
