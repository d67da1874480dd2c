// ptyrun: runs a console program as a user at a terminal would, or with no terminal at all.
//
// ptyrun [--console FILE] [--stdin FILE] [--stdout FILE] [--stderr FILE] [--status FILE]
//        [--timeout SECONDS] -- PROGRAM [ARGS...]
//
// The program always runs in a session of its own. With --console its controlling terminal is a
// fresh pseudo-terminal on which the bytes of FILE are typed, followed by the terminal's end-of-file
// character, so a program that asks for more than was typed meets the end of input instead of
// waiting for the timeout. Without --console the session has no terminal, so opening /dev/tty fails.
// Exit status: the program's own, 128+N after signal N, 124 after the timeout, 125 when ptyrun
// itself fails, 126/127 when the program cannot be started.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int exit_timeout = 124;
constexpr int exit_failure = 125;
constexpr int exit_cannot_execute = 126;
constexpr int exit_not_found = 127;

struct Options {
    const char* console = nullptr;
    const char* stdin_file = nullptr;
    const char* stdout_file = nullptr;
    const char* stderr_file = nullptr;
    const char* status_file = nullptr;
    double timeout_seconds = 120;
    char** command = nullptr;  // PROGRAM ARGS..., null-terminated as execvp wants it
};

[[noreturn]] void usage()
{
    std::fputs("usage: ptyrun [--console FILE] [--stdin FILE] [--stdout FILE] [--stderr FILE]"
               " [--status FILE] [--timeout SECONDS] -- PROGRAM [ARGS...]\n",
               stderr);
    std::exit(exit_failure);
}

[[noreturn]] void fail(const char* what, const char* name = nullptr)
{
    const int err = errno;
    if (name != nullptr)
        std::fprintf(stderr, "ptyrun: %s %s: %s\n", what, name, std::strerror(err));
    else
        std::fprintf(stderr, "ptyrun: %s: %s\n", what, std::strerror(err));
    std::exit(exit_failure);
}

Options parse(int argc, char** argv)
{
    Options opt;
    int i = 1;
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (!arg.starts_with("--"))
            break;
        std::string_view name = arg;
        const char* value = nullptr;
        if (auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = argv[i] + eq + 1;
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            usage();
        }
        if (name == "--console")
            opt.console = value;
        else if (name == "--stdin")
            opt.stdin_file = value;
        else if (name == "--stdout")
            opt.stdout_file = value;
        else if (name == "--stderr")
            opt.stderr_file = value;
        else if (name == "--status")
            opt.status_file = value;
        else if (name == "--timeout") {
            std::string_view text = value;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), opt.timeout_seconds);
            if (ec != std::errc() || end != text.data() + text.size() || !(opt.timeout_seconds > 0))
                usage();
        } else {
            usage();
        }
    }
    if (i >= argc)
        usage();
    opt.command = argv + i;
    return opt;
}

// Later opens must never land on 0, 1 or 2, or a dup2 onto those numbers in the child would
// clobber them or keep their close-on-exec flag.
void ensure_standard_fds()
{
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && open("/dev/null", O_RDWR) == -1)
            fail("cannot open", "/dev/null");
}

int open_or_fail(const char* name, int flags)
{
    const int fd = open(name, flags | O_CLOEXEC, 0666);
    if (fd == -1)
        fail("cannot open", name);
    return fd;
}

std::string read_whole(const char* name)
{
    const int fd = open_or_fail(name, O_RDONLY);
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot read", name);
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

// A fresh pseudo-terminal. ptyrun keeps its own slave descriptor open for the whole run: what was
// typed then stays queued even while the program has no descriptor of the terminal open (it reopens
// it as /dev/tty for its pause), and the master never reports a hang-up that would spin the poll.
struct Terminal {
    int master = -1;
    int slave = -1;
};

Terminal open_terminal()
{
    Terminal t;
    t.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (t.master == -1)
        fail("posix_openpt");
    if (grantpt(t.master) == -1 || unlockpt(t.master) == -1)
        fail("grantpt/unlockpt");
    const char* name = ptsname(t.master);
    if (name == nullptr)
        fail("ptsname");
    t.slave = open_or_fail(name, O_RDWR | O_NOCTTY);
    if (fcntl(t.master, F_SETFD, FD_CLOEXEC) == -1
        || fcntl(t.master, F_SETFL, fcntl(t.master, F_GETFL) | O_NONBLOCK) == -1)
        fail("fcntl");
    return t;
}

// What is typed: the console file, then end of file as Ctrl-D gives it. A last line without a
// line end needs one end-of-file character to hand it over; each further one ends one read, and a
// program may read again after meeting the end (its pause, say), so a few are typed.
std::string typed_bytes(const char* console, int slave)
{
    constexpr std::size_t end_of_file_reads = 16;
    std::string bytes = read_whole(console);
    termios modes{};
    if (tcgetattr(slave, &modes) == -1)
        fail("tcgetattr");
    const char eof = static_cast<char>(modes.c_cc[VEOF]);
    if (!bytes.empty() && bytes.back() != '\n')
        bytes += eof;
    bytes.append(end_of_file_reads, eof);
    return bytes;
}

// The signal handlers only note the signal and wake the poll loop through this pipe.
int wake_write_fd = -1;
volatile sig_atomic_t stop_signal = 0;

void on_signal(int sig)
{
    const int saved = errno;
    if (sig != SIGCHLD)
        stop_signal = sig;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(wake_write_fd, &byte, 1);
    errno = saved;
}

constexpr int handled_signals[] = {SIGCHLD, SIGINT, SIGTERM, SIGHUP};

int install_handlers()
{
    int fds[2];
    if (pipe(fds) == -1)
        fail("pipe");
    for (int fd : fds)
        if (fcntl(fd, F_SETFD, FD_CLOEXEC) == -1 || fcntl(fd, F_SETFL, O_NONBLOCK) == -1)
            fail("fcntl");
    wake_write_fd = fds[1];
    struct sigaction sa{};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    for (int sig : handled_signals)
        if (sigaction(sig, &sa, nullptr) == -1)
            fail("sigaction");
    return fds[0];
}

void move_fd(int from, int to)
{
    if (from != to && dup2(from, to) == -1)
        _exit(exit_failure);
}

// Runs in the child between fork and exec. A failed exec sends its errno through report_fd, which
// otherwise closes on the exec, so ptyrun can tell a missing program from the program's own 127.
[[noreturn]] void start_child(const Options& opt, const Terminal& tty, int stdin_fd, int stdout_fd,
                              int stderr_fd, int report_fd)
{
    struct sigaction sa{};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        sigaction(sig, &sa, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    if (setsid() == -1)
        _exit(exit_failure);
    if (tty.slave != -1 && ioctl(tty.slave, TIOCSCTTY, 0) == -1)
        _exit(exit_failure);
    move_fd(stdin_fd != -1 ? stdin_fd : tty.slave, 0);
    if (stdout_fd != -1)
        move_fd(stdout_fd, 1);
    if (stderr_fd != -1)
        move_fd(stderr_fd, 2);

    // The program sees only its three standard streams, whatever ptyrun itself inherited.
    if (report_fd > 3)
        close_range(3, static_cast<unsigned>(report_fd) - 1, 0);
    close_range(static_cast<unsigned>(report_fd) + 1, ~0U, 0);

    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);

    execvp(opt.command[0], opt.command);
    const int err = errno;
    [[maybe_unused]] const ssize_t n = write(report_fd, &err, sizeof err);
    _exit(err == ENOENT ? exit_not_found : exit_cannot_execute);
}

void drain(int fd)
{
    char buf[4096];
    while (read(fd, buf, sizeof buf) > 0) {
    }
}

void kill_group(pid_t pid)
{
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
}

// Waits for the child while typing the console bytes and discarding what the terminal shows.
// Returns the wait status, or -1 after the timeout.
int supervise(pid_t pid, const Options& opt, int wake_fd, int master, const std::string& typed)
{
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::duration<double>(opt.timeout_seconds);
    std::size_t done = 0;
    bool watch_master = master != -1;
    for (;;) {
        int wstatus = 0;
        const pid_t r = waitpid(pid, &wstatus, WNOHANG);
        if (r == pid)
            return wstatus;
        if (r == -1 && errno != EINTR)
            fail("waitpid");
        if (stop_signal != 0) {
            kill_group(pid);
            waitpid(pid, &wstatus, 0);
            std::exit(128 + stop_signal);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0) {
            kill_group(pid);
            while (waitpid(pid, &wstatus, 0) == -1 && errno == EINTR) {
            }
            return -1;
        }

        pollfd fds[2] = {{wake_fd, POLLIN, 0}, {master, POLLIN, 0}};
        if (done < typed.size())
            fds[1].events |= POLLOUT;
        const nfds_t count = watch_master ? 2 : 1;
        const int timeout_ms = static_cast<int>(std::min<long long>(left.count(), 60'000));
        if (poll(fds, count, timeout_ms) == -1) {
            if (errno == EINTR)
                continue;
            fail("poll");
        }
        if (fds[0].revents != 0)
            drain(wake_fd);
        if (!watch_master)
            continue;
        if (fds[1].revents & POLLIN)
            drain(master);
        if (fds[1].revents & POLLOUT) {
            const ssize_t n = write(master, typed.data() + done, typed.size() - done);
            if (n > 0)
                done += static_cast<std::size_t>(n);
        }
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))
            watch_master = false;
    }
}

void write_status(int fd, const char* name, const std::string& line)
{
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || close(fd) == -1)
        fail("cannot write", name);
}

}  // namespace

int main(int argc, char** argv)
{
    const Options opt = parse(argc, argv);
    ensure_standard_fds();

    // Everything that can fail is opened here, so that ptyrun reports it on its own stderr.
    constexpr int out_flags = O_WRONLY | O_CREAT | O_TRUNC;
    Terminal tty;
    std::string typed;
    if (opt.console != nullptr) {
        tty = open_terminal();
        typed = typed_bytes(opt.console, tty.slave);
    }
    const int stdin_fd = opt.stdin_file != nullptr ? open_or_fail(opt.stdin_file, O_RDONLY)
                         : opt.console == nullptr  ? open_or_fail("/dev/null", O_RDONLY)
                                                   : -1;
    const int stdout_fd = opt.stdout_file != nullptr ? open_or_fail(opt.stdout_file, out_flags) : -1;
    const int stderr_fd = opt.stderr_file != nullptr ? open_or_fail(opt.stderr_file, out_flags) : -1;
    const int status_fd = opt.status_file != nullptr ? open_or_fail(opt.status_file, out_flags) : -1;

    const int wake_fd = install_handlers();
    int report[2];
    if (pipe(report) == -1 || fcntl(report[0], F_SETFD, FD_CLOEXEC) == -1
        || fcntl(report[1], F_SETFD, FD_CLOEXEC) == -1)
        fail("pipe");

    const pid_t pid = fork();
    if (pid == -1)
        fail("fork");
    if (pid == 0)
        start_child(opt, tty, stdin_fd, stdout_fd, stderr_fd, report[1]);

    close(report[1]);
    for (int fd : {stdin_fd, stdout_fd, stderr_fd})
        if (fd != -1)
            close(fd);
    int exec_errno = 0;
    ssize_t got;
    while ((got = read(report[0], &exec_errno, sizeof exec_errno)) == -1 && errno == EINTR) {
    }
    close(report[0]);
    if (got > 0)
        std::fprintf(stderr, "ptyrun: cannot run %s: %s\n", opt.command[0], std::strerror(exec_errno));

    const int wstatus = supervise(pid, opt, wake_fd, tty.master, typed);
    std::string line;
    int code;
    if (wstatus == -1) {
        line = "timeout";
        code = exit_timeout;
    } else if (WIFSIGNALED(wstatus)) {
        line = "signal " + std::to_string(WTERMSIG(wstatus));
        code = 128 + WTERMSIG(wstatus);
    } else {
        line = "exit " + std::to_string(WEXITSTATUS(wstatus));
        code = WEXITSTATUS(wstatus);
    }
    if (status_fd != -1)
        write_status(status_fd, opt.status_file, line);
    return code;
}
