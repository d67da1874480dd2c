// Signals through the C++ library, with the few that only POSIX systems have kept to this file.
#include "ending_signals.h"

#include <csignal>

namespace prep {

namespace {

volatile std::sig_atomic_t noted = 0;

extern "C" void note_signal(int signal) { noted = signal; }

// SIGHUP exists only where there are terminals that hang up.
constexpr int ending[] = {
    SIGINT,
    SIGTERM,
#ifndef _WIN32
    SIGHUP,
#endif
};

}  // namespace

void report_failed_writes_instead_of_dying() {
#ifndef _WIN32
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

CaughtEndingSignals::CaughtEndingSignals() {
    for (const int s : ending) {
        // A signal that the run started with ignored (nohup, a background job) stays ignored.
        if (std::signal(s, note_signal) == SIG_IGN) std::signal(s, SIG_IGN);
    }
}

CaughtEndingSignals::~CaughtEndingSignals() {
    for (const int s : ending) {
        if (std::signal(s, SIG_DFL) == SIG_IGN) std::signal(s, SIG_IGN);
    }
    if (noted != 0) std::raise(noted);
}

int CaughtEndingSignals::caught() { return noted; }

const char* CaughtEndingSignals::name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
#ifndef _WIN32
        case SIGHUP: return "SIGHUP";
#endif
    }
    return "a signal";
}

}  // namespace prep
