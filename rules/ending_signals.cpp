// Signals through the C++ library, with the few that only POSIX systems have kept to this file.
#include "rules/ending_signals.h"

#include <csignal>
#include <iterator>

namespace rules {

namespace {

// The last ending signal that arrived, or 0 for none. A handler may write this type without being
// torn by the code it interrupts.
volatile std::sig_atomic_t noted = 0;

// Does nothing but store the number, since little else is allowed inside a signal handler.
extern "C" void note_signal(int signal) { noted = signal; }

// SIGHUP exists only where there are terminals that hang up.
constexpr int ending[] = {
    SIGINT,
    SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};

using Handler = void (*)(int);
// One table for the whole process, so two watches must not overlap: the second would record
// note_signal as the handler to restore.
Handler found[std::size(ending)] = {};

}  // namespace

void report_failed_writes_instead_of_dying() {
#ifdef SIGXFSZ
    // With the signal ignored, a write past the file size limit fails with EFBIG, and one to a
    // closed pipe with EPIPE.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

EndingSignalWatch::EndingSignalWatch() {
    noted = 0;
    for (std::size_t i = 0; i < std::size(ending); ++i) {
        found[i] = std::signal(ending[i], note_signal);
        // The old handler is known only after replacing it. A signal ignored from the start, as
        // under nohup, goes back to being ignored.
        if (found[i] == SIG_IGN) std::signal(ending[i], SIG_IGN);
    }
}

EndingSignalWatch::~EndingSignalWatch() {
    // SIG_ERR marks a handler that could not be installed, so there is nothing to put back.
    for (std::size_t i = 0; i < std::size(ending); ++i)
        if (found[i] != SIG_ERR) std::signal(ending[i], found[i]);
}

int EndingSignalWatch::caught() { return noted; }

const char* EndingSignalWatch::name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
#ifdef SIGHUP
        case SIGHUP: return "SIGHUP";
#endif
    }
    return "a signal";
}

std::string EndingSignalWatch::described(int signal) {
    const std::string n = name(signal);
    if (signal == SIGINT) return "an interrupt (" + n + ")";
    if (signal == SIGTERM) return "a termination (" + n + ")";
#ifdef SIGHUP
    if (signal == SIGHUP) return "a hang-up (" + n + ")";
#endif
    return n;
}

}  // namespace rules
