// timed_run: runs one program as the benchmark measures it and prints its time, memory and end.
//
// Usage: timed_run DIR STDIN STDOUT STDERR PROGRAM [ARGUMENT...]
//
// The program runs in DIR, in a session of its own (so without a controlling terminal, where
// the closing pause of the programs fails at once), with standard input from the file STDIN
// and standard output and error into the files STDOUT and STDERR. One line is printed:
// the nanoseconds from before the fork to after the wait, the child's processor time (user
// and system) in nanoseconds and its peak resident set in KiB, both as wait4 reports them,
// and "exit N" or "signal N". This runner is small, so the fork adds next to nothing to the
// child's peak.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// In the child: puts the file on the descriptor, or ends the child.
void redirect(const char* name, int flags, int target) {
    const int fd = open(name, flags, 0644);
    if (fd < 0 || dup2(fd, target) < 0) {
        std::fprintf(stderr, "timed_run: %s: %s\n", name, std::strerror(errno));
        _exit(127);
    }
    close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: timed_run DIR STDIN STDOUT STDERR PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const long long start = now_ns();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("timed_run: fork");
        return 2;
    }
    if (child == 0) {
        if (setsid() < 0 || chdir(argv[1]) != 0) _exit(127);
        redirect(argv[2], O_RDONLY, 0);
        redirect(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 1);
        redirect(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 2);
        execv(argv[5], argv + 5);
        std::fprintf(stderr, "timed_run: %s: %s\n", argv[5], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("timed_run: wait4");
            return 2;
        }
    }
    const long long elapsed = now_ns() - start;
    const long long cpu = (static_cast<long long>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1'000'000'000LL +
                          (static_cast<long long>(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000LL;
    if (WIFEXITED(status)) {
        std::printf("%lld %lld %ld exit %d\n", elapsed, cpu, usage.ru_maxrss, WEXITSTATUS(status));
    } else {
        std::printf("%lld %lld %ld signal %d\n", elapsed, cpu, usage.ru_maxrss, WTERMSIG(status));
    }
    return 0;
}
