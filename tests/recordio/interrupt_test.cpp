// Interrupts and termination requests: the word on standard error, status 1, files completed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "recordio/program.h"
#include "recordio/statements.h"
#include "test_processes.h"

namespace {

using recordio::list_io;
using recordio::Status;

class Interrupt : public rtest::RuntimeTest {};

// A program that has written a record into a file that is still open and waits at the console.
void waiting_program() {
    recordio::open(13, "before.txt", Status::new_file);
    recordio::write(13, list_io, "written before");
    recordio::write(6, list_io, "ready");
    float x = 0;
    recordio::read(5, list_io, x);
    recordio::write(13, list_io, "not reached");
}

TEST_F(Interrupt, SignalsEndTheRunWithStatusOne) {
    const struct {
        const char* what;
        int signal;   // sent to the process, or 0: Ctrl-C typed on its terminal
        const char* word;
    } cases[] = {
        {"interrupt", SIGINT, "Interrupt\n"},
        {"termination request", SIGTERM, "Killed\n"},
        {"Ctrl-C on the terminal", 0, "Interrupt\n"},
    };
    for (const auto& c : cases) {
        const rtest::Pty terminal;
        int input[2];
        ASSERT_EQ(::pipe(input), 0);
        rtest::Child child([&] {
            if (c.signal == 0) {
                terminal.become_controlling_terminal(true);
            } else {
                rtest::leave_terminal();
                ::dup2(input[0], 0);
            }
            ::close(input[0]);
            ::close(input[1]);
            return recordio::run_program(waiting_program);
        });
        ::close(input[0]);
        EXPECT_TRUE(child.wait_for_output(" ready\n")) << c.what;
        EXPECT_TRUE(child.wait_until_blocked()) << c.what;
        if (c.signal == 0) {
            terminal.type("\x03");
        } else {
            ::kill(child.pid(), c.signal);
        }
        const rtest::ChildResult r = child.wait();
        ::close(input[1]);
        EXPECT_TRUE(r.exited_with(1)) << c.what << " status " << r.status;
        EXPECT_EQ(r.err, c.word) << c.what;
        EXPECT_EQ(r.out, " ready\n") << c.what;
        EXPECT_EQ(rtest::read_file("before.txt"), " written before\n") << c.what;
        std::filesystem::remove("before.txt");
    }
}

}  // namespace
