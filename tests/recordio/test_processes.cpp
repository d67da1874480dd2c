// Forked children and pseudo-terminals for the runtime tests that start processes.
#include "test_processes.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rtest {

namespace {

// Starts a test body in a forked child and lets the parent watch it through two files with fixed
// names in the current folder, which each new child truncates. The parent polls those files, /proc
// or waitpid with a time limit, so a stuck child cannot stall the tests. Setup that fails inside a
// child ends it with a status from 121 to 124, which the parent sees in ChildResult.
constexpr const char* child_stdout = ".child-stdout";
constexpr const char* child_stderr = ".child-stderr";

// Polls up to 1000 times, 10 ms apart, so about ten seconds at least, with one last try after the
// final sleep. It returns at the first success, which matters to wait(), whose condition reaps the
// child and cannot succeed twice.
template <class Done>
bool wait_a_while(Done done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

void redirect(int target, const char* name, int flags) {
    const int fd = ::open(name, flags, 0666);
    if (fd < 0 || ::dup2(fd, target) < 0) std::_Exit(121);
    ::close(fd);
}

}  // namespace

bool ChildResult::exited_with(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
bool ChildResult::killed_by(int signal) const { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

Child::Child(const std::function<int()>& body) {
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // As from a terminal: no ending signal ignored, even where the tests run as a background
        // job of a script (which ignores interrupts), since the runtime keeps what it finds.
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, SIG_DFL);
        redirect(1, child_stdout, O_WRONLY | O_CREAT | O_TRUNC);
        redirect(2, child_stderr, O_WRONLY | O_CREAT | O_TRUNC);
        int status = 120;
        try {
            status = body();
        } catch (...) {
            // An exception must not travel up into the child's copy of the test framework, which
            // would then carry on running tests.
            std::_Exit(122);
        }
        // Flushes the C streams and runs exit handlers, but does not unwind the stack, so the
        // child's copy of the fixture never deletes the folder the parent is using.
        std::exit(status);
    }
}

Child::~Child() {
    // wait() sets pid_ to -1 once the child is reaped; without this test, kill(-1) would signal
    // every process the user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool Child::wait_for_output(std::string_view text) const {
    return wait_a_while([&] { return read_file(child_stdout).find(text) != std::string::npos; });
}

bool Child::wait_until_blocked() const {
    const std::string stat = "/proc/" + std::to_string(pid_) + "/stat";
    return wait_a_while([&] {
        const std::string line = read_file(stat);
        // The command name stands in parentheses and may itself contain them, so the last one
        // counts: in "71 (a) b) S 1" the state S is two characters after it.
        const auto paren = line.rfind(')');
        return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'S';
    });
}

ChildResult Child::wait() {
    ChildResult result;
    // WNOHANG makes waitpid return 0 while the child still runs, and its pid once it has ended and
    // status is filled in.
    const bool ended = wait_a_while([&] { return ::waitpid(pid_, &result.status, WNOHANG) == pid_; });
    if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &result.status, 0);
        ADD_FAILURE() << "child " << pid_ << " hung and was killed";
    }
    pid_ = -1;
    result.out = read_file(child_stdout);
    result.err = read_file(child_stderr);
    return result;
}

void stdin_from_file(const std::string& name) { redirect(0, name.c_str(), O_RDONLY); }

Pty::Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) throw std::runtime_error("no pty");
    slave_name_ = ::ptsname(master_);
    slave_ = ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("cannot open " + slave_name_);
}

Pty::~Pty() {
    ::close(slave_);
    ::close(master_);
}

void Pty::become_controlling_terminal(bool as_stdin) const {
    // Only a session leader without a controlling terminal can acquire one, so setsid has to come
    // before the ioctl.
    if (::setsid() < 0) std::_Exit(123);
    const int fd = ::open(slave_name_.c_str(), O_RDWR);
    if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0) std::_Exit(124);
    if (as_stdin) ::dup2(fd, 0);
    ::close(fd);
}

void Pty::type(std::string_view bytes) const {
    // A write may take only part of the bytes, so the rest is sent again.
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("cannot type on the pty");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void leave_terminal() {
    if (::setsid() < 0) std::_Exit(123);
}

}  // namespace rtest
