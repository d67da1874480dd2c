// Shared by the runtime tests that start processes (POSIX only): children and terminals.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "test_support.h"

namespace rtest {

// How a child process ended and what it wrote.
struct ChildResult {
    int status = 0;  // as waitpid reports it
    std::string out;
    std::string err;
    bool exited_with(int code) const;
    bool killed_by(int signal) const;
};

// A forked child whose standard output and error go to files of the current folder. The body
// runs in the child, sets up its standard input and terminal itself, and returns the status.
class Child {
public:
    explicit Child(const std::function<int()>& body);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // Waits (at most a few seconds) until the child's standard output holds the text.
    bool wait_for_output(std::string_view text) const;
    // Waits (at most a few seconds) until the child sleeps, blocked in a system call.
    bool wait_until_blocked() const;
    // Waits for the end, killing a child that hangs, and collects what it wrote.
    ChildResult wait();

private:
    pid_t pid_ = -1;
};

// Standard input of the calling (child) process from a file, or from nothing at all.
void stdin_from_file(const std::string& name);

// A pseudo-terminal: made in the parent, typed on from the parent, a child's controlling one.
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // In the child: a session of its own with this terminal as its controlling terminal;
    // with as_stdin, also its standard input.
    void become_controlling_terminal(bool as_stdin) const;
    // In the parent: the bytes the user types.
    void type(std::string_view bytes) const;

private:
    int master_ = -1;
    int slave_ = -1;  // held open so that what is typed early is kept
    std::string slave_name_;
};

// In the child: a session of its own without any terminal, so /dev/tty cannot be opened.
void leave_terminal();

}  // namespace rtest
