// The reply to the closing pause is "go" and a line end: "go" that ends the input is no reply.
#include <gtest/gtest.h>

#include <string>

#include "recordio/program.h"
#include "recordio/statements.h"
#include "test_processes.h"

namespace {

using recordio::list_io;

class PauseReply : public rtest::RuntimeTest {};

void pausing_program() {
    recordio::write(6, list_io, "before");
    recordio::pause("100");
    recordio::write(6, list_io, "after");
    recordio::stop();
}

TEST_F(PauseReply, GoMustBeFollowedByALineEnd) {
    const struct {
        const char* what;
        const char* typed;  // ^D hands over what is typed so far; at the start of a line it ends the input
        bool resumes;
    } cases[] = {
        {"go, then the end of the input", "go\x04\x04", false},
        {"go handed over, then the line end", "go\x04\n", true},
    };
    for (const auto& c : cases) {
        const rtest::Pty terminal;
        terminal.type(c.typed);
        rtest::Child child([&] {
            terminal.become_controlling_terminal(true);
            return recordio::run_program(pausing_program);
        });
        const rtest::ChildResult r = child.wait();
        EXPECT_TRUE(r.exited_with(0)) << c.what << ": status " << r.status;
        EXPECT_EQ(r.err, std::string("PAUSE  100 statement executed\n"
                                     "To resume execution, type go.  Other input will terminate the job.\n") +
                             (c.resumes ? "Execution resumes after PAUSE.\n" : "STOP\n"))
            << c.what;
        EXPECT_EQ(r.out, c.resumes ? " before\n after\n" : " before\n") << c.what;
    }
}

}  // namespace
