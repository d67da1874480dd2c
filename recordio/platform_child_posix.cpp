// Running another program on POSIX: a pseudo-terminal of its own as its console, its output through a pipe.
#include "platform_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace recordio::platform {

namespace {

// After the typed text: the terminal's end-of-input character, a few times over for reads
// beyond it (each read at the start of a line that meets one ends there).
constexpr int end_of_input_reads = 16;

std::string system_text(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// Descriptors that are closed when they go out of scope.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int d) : fd(d) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// The pseudo-terminal: the controller kept here, the terminal's end given to the program. The
// terminal does not echo, so the typed answers are not mixed into the program's output.
bool open_terminal(Descriptor& controller, Descriptor& terminal, std::string& error) {
    controller.fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[PATH_MAX];
    if (controller.fd < 0 || ::grantpt(controller.fd) != 0 || ::unlockpt(controller.fd) != 0 ||
        ::ptsname_r(controller.fd, name, sizeof name) != 0) {
        error = system_text("a pseudo-terminal", errno);
        return false;
    }
    terminal.fd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios modes{};
    if (terminal.fd < 0 || ::tcgetattr(terminal.fd, &modes) != 0) {
        error = system_text("a pseudo-terminal", errno);
        return false;
    }
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    if (::tcsetattr(terminal.fd, TCSANOW, &modes) != 0) {
        error = system_text("a pseudo-terminal", errno);
        return false;
    }
    return true;
}

}  // namespace

ChildOutcome run_child(const ChildCommand& command, const ChildOutput& output, const std::function<int()>& ending) {
    ChildOutcome outcome;
    Descriptor controller, terminal;
    if (!open_terminal(controller, terminal, outcome.not_started)) return outcome;
    int out_pipe[2], failure_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return outcome.not_started = system_text("a pipe", errno), outcome;
    Descriptor out_read(out_pipe[0]), out_write(out_pipe[1]);
    if (::pipe2(failure_pipe, O_CLOEXEC) != 0) return outcome.not_started = system_text("a pipe", errno), outcome;
    Descriptor failure_read(failure_pipe[0]), failure_write(failure_pipe[1]);

    // Everything the child needs is made before the fork: after it only system calls run.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const std::string& a : command.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const char* folder = command.folder.empty() ? nullptr : command.folder.c_str();

    const pid_t pid = ::fork();
    if (pid < 0) return outcome.not_started = system_text("fork", errno), outcome;
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // A session of its own, whose controlling terminal is the pseudo-terminal: the pause
        // finds its console there, and a Ctrl-C at the user's terminal reaches only this process.
        if (::setsid() >= 0 && ::ioctl(terminal.fd, TIOCSCTTY, 0) == 0 && ::dup2(terminal.fd, 0) == 0 &&
            ::dup2(out_write.fd, 1) == 1 && ::dup2(out_write.fd, 2) == 2 && (folder == nullptr || ::chdir(folder) == 0)) {
            ::execv(argv[0], argv.data());
        }
        const int error = errno;
        [[maybe_unused]] const auto written = ::write(failure_write.fd, &error, sizeof error);
        ::_exit(127);
    }
    terminal.reset();
    out_write.reset();
    failure_write.reset();

    std::string typed = command.typed;
    typed.append(end_of_input_reads, '\x04');
    std::size_t typed_done = 0;
    ::fcntl(controller.fd, F_SETFL, ::fcntl(controller.fd, F_GETFL) | O_NONBLOCK);
    bool passed_on = false, terminal_closed = false;
    char buffer[65536];
    for (;;) {
        pollfd watched[2] = {{out_read.fd, POLLIN, 0}, {terminal_closed ? -1 : controller.fd, POLLIN, 0}};
        if (typed_done < typed.size()) watched[1].events |= POLLOUT;
        const int ready = ::poll(watched, 2, 100);
        if (!passed_on) {
            if (const int sig = ending(); sig != 0) {
                ::kill(pid, sig);
                passed_on = true;
            }
        }
        if (ready < 0) continue;  // an interrupt: asked above
        if (watched[1].revents & POLLOUT) {
            const ssize_t n = ::write(controller.fd, typed.data() + typed_done, typed.size() - typed_done);
            if (n > 0) typed_done += static_cast<std::size_t>(n);
        }
        if (watched[1].revents & POLLIN) {
            [[maybe_unused]] const ssize_t drained = ::read(controller.fd, buffer, sizeof buffer);
        }
        // The program has let go of its terminal: nothing more is typed or read there.
        if (watched[1].revents & (POLLHUP | POLLERR)) terminal_closed = true;
        if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::read(out_read.fd, buffer, sizeof buffer);
            if (n > 0) {
                output(std::string_view(buffer, static_cast<std::size_t>(n)));
            } else if (n == 0 || errno != EINTR) {
                break;  // the program and everything it started have closed the output
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        if (!passed_on) {
            if (const int sig = ending(); sig != 0) ::kill(pid, sig), passed_on = true;
        }
    }
    int exec_error = 0;
    if (::read(failure_read.fd, &exec_error, sizeof exec_error) == static_cast<ssize_t>(sizeof exec_error)) {
        outcome.not_started = system_text(command.program.c_str(), exec_error);
        return outcome;
    }
    if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

std::vector<std::string> own_arguments(int argc, char** argv) { return {argv + (argc > 0 ? 1 : 0), argv + argc}; }

std::string program_beside(std::string_view name) {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string text(path, static_cast<std::size_t>(n));
    text.erase(text.rfind('/') + 1);
    return text.append(name);
}

}  // namespace recordio::platform
