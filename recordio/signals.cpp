// The interrupt handler writes its word and closes every unit with system calls only.
#include "signals.h"

#include <csignal>
#include <unistd.h>

#include "runtime.h"

namespace recordio {

namespace {

// Ends the run on SIGINT or SIGTERM: at once when no CriticalSection is alive, otherwise when the
// outermost one is destroyed. The handler and that destructor share the depth and the waiting
// signal, and both finish in end_by_signal.
volatile std::sig_atomic_t critical_depth = 0;
volatile std::sig_atomic_t pending_signal = 0;

[[noreturn]] void end_by_signal(int sig) {
    static constexpr char interrupt[] = "Interrupt\n";
    static constexpr char killed[] = "Killed\n";
    if (sig == SIGINT) {
        (void)!::write(2, interrupt, sizeof interrupt - 1);
    } else {
        (void)!::write(2, killed, sizeof killed - 1);
    }
    units().emergency_close_all();
    ::_exit(1);
}

extern "C" void on_signal(int sig) {
    if (critical_depth > 0) {
        pending_signal = sig;
        return;
    }
    end_by_signal(sig);
}

}  // namespace

CriticalSection::CriticalSection() {
    critical_depth = critical_depth + 1;
    signal_fence();
}

CriticalSection::~CriticalSection() {
    // The fence keeps the guarded writes ahead of the drop to zero, as a handler that then finds
    // depth 0 closes the units from their fields.
    signal_fence();
    critical_depth = critical_depth - 1;
    // A signal landing between the decrement and this test ends the run in the handler itself.
    if (critical_depth == 0 && pending_signal != 0) end_by_signal(pending_signal);
}

void install_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace recordio
