// The platform layer on POSIX: descriptors, the controlling terminal and signals.
#include "platform.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recordio::platform {

namespace {

void (*ending_handler)(Ending) = nullptr;
volatile std::sig_atomic_t guard_depth = 0;
volatile std::sig_atomic_t waiting_signal = 0;  // the first ending signal; -1 once it runs

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

Ending ending_of(int sig) {
    switch (sig) {
        case SIGINT: return Ending::interrupt;
        case SIGHUP: return Ending::hangup;
        case SIGQUIT: return Ending::quit;
        default: return Ending::termination;
    }
}

void fence() { std::atomic_signal_fence(std::memory_order_seq_cst); }

// Runs with every ending signal blocked (sa_mask), so a second signal waits for this one.
extern "C" void on_signal(int sig) {
    // Of two signals that come while a guard is held, the first is the run's ending.
    if (waiting_signal == 0) waiting_signal = sig;
    // A unit is being changed: the guard's release ends the run. The system call in progress
    // returns EINTR or what it moved (no SA_RESTART), so a blocked write does not hold it up.
    if (guard_depth == 0) run_waiting_ending();
}

}  // namespace

int open_existing(const char* path, int& error) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = EISDIR;
        return -1;
    }
    return fd;
}

int create_new(const char* path, int& error) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) error = errno;
    return fd;
}

long read_some(int fd, char* buffer, std::size_t size, int& error) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) {
            error = errno;
            return -1;
        }
    }
}

long write_some(int fd, const char* data, std::size_t size, int& error) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) error = errno;
    return static_cast<long>(n);
}

int sync(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno == EINVAL || errno == EROFS ? 0 : errno;  // EINVAL: a pipe
    }
    return 0;
}

int truncate(int fd, std::uint64_t size) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

bool is_console(int fd) { return ::isatty(fd) == 1; }

int open_console() { return ::open("/dev/tty", O_RDONLY | O_CLOEXEC); }

void show_utf8_on_console() {}

std::string_view error_text(int error) { return std::strerror(error); }

std::string_view line_end() { return "\n"; }

int exponent_digits() { return 2; }

int install_ending_handlers(void (*end_run)(Ending)) {
    ending_handler = end_run;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (const int sig : ending_signals) sigaddset(&action.sa_mask, sig);
    for (const int sig : ending_signals) {
        struct sigaction before {};
        if (sigaction(sig, nullptr, &before) != 0) return errno;
        if (before.sa_handler != SIG_IGN && sigaction(sig, &action, nullptr) != 0) return errno;
    }
    action.sa_handler = SIG_IGN;  // a closed pipe, the file size limit: the write fails instead
    for (const int sig : {SIGPIPE, SIGXFSZ}) {
        if (sigaction(sig, &action, nullptr) != 0) return errno;
    }
    return 0;
}

UnitGuard::UnitGuard() {
    guard_depth = guard_depth + 1;
    fence();
}

UnitGuard::~UnitGuard() {
    fence();
    guard_depth = guard_depth - 1;
    if (guard_depth == 0) run_waiting_ending();
}

void run_waiting_ending() {
    const int sig = waiting_signal;  // set once: a later signal runs this same ending
    if (sig <= 0) return;
    hold_endings();
    waiting_signal = -1;  // running: the guards of the ending itself do not start it again
    ending_handler(ending_of(sig));
}

void hold_endings() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : ending_signals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void exit_now(int status) { ::_exit(status); }

void abnormal_end() { std::abort(); }

}  // namespace recordio::platform
