// The closing pause in a child program: where the reply comes from, which reply resumes, no terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "recordio/program.h"
#include "recordio/statements.h"
#include "test_processes.h"

namespace {

using recordio::list_io;
using recordio::Status;

class Pause : public rtest::RuntimeTest {};

constexpr const char* paused = "PAUSE  100 statement executed\n";
constexpr const char* prompt = "To resume execution, type go.  Other input will terminate the job.\n";
constexpr const char* before = " written before the pause\n";

// A program that leaves a file open across its pause, as the programs leave their last one.
void pausing_program() {
    recordio::open(13, "before.txt", Status::new_file);
    recordio::write(13, list_io, "written before the pause");
    recordio::write(6, list_io, "line one");
    recordio::pause("100");
    recordio::write(6, list_io, "line two");
    recordio::stop();
}

TEST_F(Pause, ReplyTypedOnTheTerminal) {
    const struct {
        const char* typed;
        bool stdin_is_terminal;  // otherwise standard input is a file that holds the other reply
        bool resumes;
    } cases[] = {
        {"go\n", true, true},
        {"no\n", true, false},
        {"\x04", true, false},  // the end of input
        {"go on\n", true, false},
        {"GO\n", true, false},
        {"\n", true, false},
        // ^D hands over what is typed so far; at the start of a line it ends the input. "go" is a
        // reply only with its line end.
        {"go\x04\x04", true, false},
        {"go\x04\n", true, true},
        {"go\n", false, true},   // standard input says "no"
        {"no\n", false, false},  // standard input says "go"
    };
    for (const auto& c : cases) {
        const std::string typed = c.typed;
        rtest::write_file("stdin.txt", typed == "go\n" ? "no\n" : "go\n");
        const rtest::Pty terminal;
        terminal.type(typed);
        rtest::Child child([&] {
            terminal.become_controlling_terminal(c.stdin_is_terminal);
            if (!c.stdin_is_terminal) rtest::stdin_from_file("stdin.txt");
            return recordio::run_program(pausing_program);
        });
        const rtest::ChildResult r = child.wait();
        const std::string what = (c.stdin_is_terminal ? "terminal input: " : "redirected input: ") + typed;
        EXPECT_TRUE(r.exited_with(0)) << what << " status " << r.status;
        EXPECT_EQ(r.err, std::string(paused) + prompt + (c.resumes ? "Execution resumes after PAUSE.\n" : "STOP\n"))
            << what;
        EXPECT_EQ(r.out, c.resumes ? " line one\n line two\n" : " line one\n") << what;
        EXPECT_EQ(rtest::read_file("before.txt"), before) << what;
        std::filesystem::remove("before.txt");
    }
}

TEST_F(Pause, WithoutAnyTerminalTheRunEndsWithStatusOne) {
    rtest::write_file("stdin.txt", "go\n");
    rtest::Child child([] {
        rtest::leave_terminal();
        rtest::stdin_from_file("stdin.txt");
        return recordio::run_program(pausing_program);
    });
    const rtest::ChildResult r = child.wait();
    EXPECT_TRUE(r.exited_with(1)) << r.status;
    EXPECT_EQ(r.err, std::string(paused) + "s_paus: can't open con!\n");
    EXPECT_EQ(r.out, " line one\n");
    EXPECT_EQ(rtest::read_file("before.txt"), before);
}

}  // namespace
