// A preloaded library that makes write, close, fsync and sigaction fail, fall short or wait.
//
// Loaded with LD_PRELOAD into a program under test and set up by the environment:
//   FAULT_TARGET  which descriptors it acts on: "fd:N", a file's name (the last part of its
//                 path), "*" for every regular file other than the standard descriptors (the
//                 disk of the working folder), or "any" for every descriptor
//   FAULT_OP      the call that FAULT_AT counts: "write" (the default), "close", "writeback"
//                 (an fsync or a close: a write-back that fails, as on a network file system,
//                 shows at whichever of the two comes first), or "sigaction" (a call that sets
//                 the action of signal FAULT_SIGNAL; FAULT_TARGET is not asked then), or "read"
//                 (a read of the target that fails, as a failing disk's does)
//   FAULT_AT      the N-th such call on the target (from 1) fails with FAULT_ERRNO
//   FAULT_ERRNO   the error number of a failure (ENOSPC when not given)
//   FAULT_BUDGET  the bytes the target takes in all: the write that reaches the limit is cut
//                 short there, and every write after it fails with FAULT_ERRNO (a disk that fills)
//   FAULT_GATE_FD, FAULT_NOTIFY_FD
//                 before each write to the target its descriptor's name and a line end go to the
//                 notify descriptor, and the write waits for one byte from the gate descriptor:
//                 the test lets each write go on by hand (a slow device without a clock). A
//                 signal that arrives while it waits makes the write fail with EINTR, having
//                 written nothing, as a slow device does; once the gate is closed every write
//                 goes on at once.
//   FAULT_LOG     a file that gets one line for every write, close and fsync: the call, the
//                 descriptor's name ("fd:N" for 0, 1, 2), the bytes asked for, the result
//
// The library is built without sanitizers: in a sanitizer build the program's own interceptors
// run first and call these functions as the next definitions of write and close.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using write_function = ssize_t (*)(int, const void*, size_t);
using read_function = ssize_t (*)(int, void*, size_t);
using close_function = int (*)(int);
using sigaction_function = int (*)(int, const struct sigaction*, struct sigaction*);

enum class Counted { writes, closes, writebacks, sigactions, reads };  // sigaction counts its calls itself

struct Settings {
    bool loaded = false;
    int target_fd = -1;          // fd:N
    char target_name[256] = {};  // a file name
    bool every_file = false;     // "*"
    bool every_descriptor = false;  // "any"
    Counted counted = Counted::writes;
    long fail_at = 0;            // 0: no call fails by number
    int error = ENOSPC;
    long long budget = -1;       // -1: no budget
    int gate_fd = -1;
    int notify_fd = -1;
    int log_fd = -1;
};

Settings settings;
long calls_counted = 0;
bool budget_spent = false;
bool gate_closed = false;

write_function real_write() {
    static auto next = reinterpret_cast<write_function>(dlsym(RTLD_NEXT, "write"));
    return next;
}

read_function real_read() {
    static auto next = reinterpret_cast<read_function>(dlsym(RTLD_NEXT, "read"));
    return next;
}

close_function real_close() {
    static auto next = reinterpret_cast<close_function>(dlsym(RTLD_NEXT, "close"));
    return next;
}

close_function real_fsync() {
    static auto next = reinterpret_cast<close_function>(dlsym(RTLD_NEXT, "fsync"));
    return next;
}

sigaction_function real_sigaction() {
    static auto next = reinterpret_cast<sigaction_function>(dlsym(RTLD_NEXT, "sigaction"));
    return next;
}

long long number_from(const char* name, long long otherwise) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return otherwise;
    return std::strtoll(text, nullptr, 10);
}

void load_settings() {
    if (settings.loaded) return;
    settings.loaded = true;
    if (const char* target = std::getenv("FAULT_TARGET")) {
        if (std::strncmp(target, "fd:", 3) == 0) {
            settings.target_fd = static_cast<int>(std::strtol(target + 3, nullptr, 10));
        } else if (std::strcmp(target, "*") == 0) {
            settings.every_file = true;
        } else if (std::strcmp(target, "any") == 0) {
            settings.every_descriptor = true;
        } else {
            std::snprintf(settings.target_name, sizeof settings.target_name, "%s", target);
        }
    }
    if (const char* op = std::getenv("FAULT_OP")) {
        if (std::strcmp(op, "close") == 0) settings.counted = Counted::closes;
        if (std::strcmp(op, "writeback") == 0) settings.counted = Counted::writebacks;
        if (std::strcmp(op, "sigaction") == 0) settings.counted = Counted::sigactions;
        if (std::strcmp(op, "read") == 0) settings.counted = Counted::reads;
    }
    settings.fail_at = static_cast<long>(number_from("FAULT_AT", 0));
    settings.error = static_cast<int>(number_from("FAULT_ERRNO", ENOSPC));
    settings.budget = number_from("FAULT_BUDGET", -1);
    settings.gate_fd = static_cast<int>(number_from("FAULT_GATE_FD", -1));
    settings.notify_fd = static_cast<int>(number_from("FAULT_NOTIFY_FD", -1));
    if (const char* log = std::getenv("FAULT_LOG")) {
        settings.log_fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    }
}

// The name a descriptor is known by: "fd:N" for the standard ones, else its file's name.
void name_of(int fd, char* name, std::size_t size) {
    if (fd >= 0 && fd <= 2) {
        std::snprintf(name, size, "fd:%d", fd);
        return;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0) {
        std::snprintf(name, size, "fd:%d", fd);
        return;
    }
    path[n] = '\0';
    const char* slash = std::strrchr(path, '/');
    const char* last = slash != nullptr ? slash + 1 : path;
    const std::size_t length = std::min(std::strlen(last), size - 1);
    std::memcpy(name, last, length);
    name[length] = '\0';
}

bool is_target(int fd, const char* name) {
    if (settings.target_fd >= 0) return fd == settings.target_fd;
    if (settings.every_descriptor) return true;
    if (settings.every_file) {
        struct stat info {};
        return fd > 2 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    }
    return settings.target_name[0] != '\0' && std::strcmp(name, settings.target_name) == 0;
}

void log_call(const char* call, const char* name, long long asked, long long result) {
    if (settings.log_fd < 0) return;
    char line[512];
    const int n = std::snprintf(line, sizeof line, "%s %s %lld %lld\n", call, name, asked, result);
    if (n > 0) real_write()(settings.log_fd, line, static_cast<std::size_t>(n));
}

// Waits for the test's permission to write; false when a signal came first.
bool pass_gate(const char* name) {
    if (settings.gate_fd < 0 || gate_closed) return true;
    char note[300];
    const int length = std::snprintf(note, sizeof note, "%s\n", name);
    if (length > 0) real_write()(settings.notify_fd, note, static_cast<std::size_t>(length));
    char byte = 0;
    for (;;) {
        const ssize_t n = ::read(settings.gate_fd, &byte, 1);
        if (n == 1) return true;
        if (n == 0) {
            gate_closed = true;
            return true;
        }
        if (errno == EINTR) return false;
        gate_closed = true;
        return true;
    }
}

ssize_t faulty_write(int fd, const void* data, size_t size, const char* name) {
    if (!pass_gate(name)) {
        errno = EINTR;
        return -1;
    }
    if (settings.counted == Counted::writes && settings.fail_at > 0 && ++calls_counted == settings.fail_at) {
        errno = settings.error;
        return -1;
    }
    if (settings.budget >= 0) {
        if (budget_spent) {
            errno = settings.error;
            return -1;
        }
        if (static_cast<long long>(size) >= settings.budget) {
            // The disk fills here: what fits is written, and nothing more ever is.
            budget_spent = true;
            const auto room = static_cast<size_t>(settings.budget);
            settings.budget = 0;
            if (room == 0) {
                errno = settings.error;
                return -1;
            }
            return real_write()(fd, data, room);
        }
        const ssize_t n = real_write()(fd, data, size);
        if (n > 0) settings.budget -= n;
        return n;
    }
    return real_write()(fd, data, size);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    const int saved = errno;
    load_settings();
    if (fd == settings.log_fd || fd == settings.notify_fd) return real_write()(fd, data, size);
    char name[256];
    name_of(fd, name, sizeof name);
    const bool target = is_target(fd, name);
    errno = saved;
    const ssize_t n = target ? faulty_write(fd, data, size, name) : real_write()(fd, data, size);
    const int error = errno;
    log_call("write", name, static_cast<long long>(size), n < 0 ? -error : n);
    errno = n < 0 ? error : saved;
    return n;
}

// Only with FAULT_OP=read: the gate's own reads are never counted.
extern "C" ssize_t read(int fd, void* data, size_t size) {
    const int saved = errno;
    load_settings();
    if (settings.counted != Counted::reads || fd == settings.gate_fd) return real_read()(fd, data, size);
    char name[256];
    name_of(fd, name, sizeof name);
    if (is_target(fd, name) && settings.fail_at > 0 && ++calls_counted == settings.fail_at) {
        errno = settings.error;
        return -1;
    }
    errno = saved;
    return real_read()(fd, data, size);
}

namespace {

// Whether this close or fsync of fd is the one that fails.
bool fails_here(int fd, const char* name, Counted counted) {
    const bool counts = settings.counted == counted || settings.counted == Counted::writebacks;
    return counts && is_target(fd, name) && settings.fail_at > 0 && ++calls_counted == settings.fail_at;
}

// A close or an fsync: real_call is made unless `failing_instead` (an fsync that fails).
int closing_call(const char* call, int fd, Counted counted, close_function real_call, bool failing_instead) {
    const int saved = errno;
    load_settings();
    char name[256];
    name_of(fd, name, sizeof name);
    const bool fails = fails_here(fd, name, counted);
    errno = saved;
    int result = fails && failing_instead ? -1 : real_call(fd);
    int error = errno;
    if (fails) {
        // A close releases the descriptor all the same, as the system does when it reports an error.
        result = -1;
        error = settings.error;
    }
    log_call(call, name, 0, result < 0 ? -error : result);
    errno = result < 0 ? error : saved;
    return result;
}

}  // namespace

extern "C" int close(int fd) { return closing_call("close", fd, Counted::closes, real_close(), false); }

extern "C" int fsync(int fd) { return closing_call("fsync", fd, Counted::writebacks, real_fsync(), true); }

// The settings are read here without load_settings: a sanitizer's start-up calls sigaction before
// the rest of this library can work (its open would fail), and the settings must not be cached then.
extern "C" int sigaction(int sig, const struct sigaction* action, struct sigaction* before) {
    static long counted = 0;
    const char* op = std::getenv("FAULT_OP");
    if (action != nullptr && op != nullptr && std::strcmp(op, "sigaction") == 0 &&
        sig == number_from("FAULT_SIGNAL", 0) && ++counted == number_from("FAULT_AT", 0)) {
        errno = static_cast<int>(number_from("FAULT_ERRNO", ENOSPC));
        return -1;
    }
    return real_sigaction()(sig, action, before);
}
