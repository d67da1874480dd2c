// Interrupts and termination requests: "Interrupt" or "Killed", every file closed, status 1.
#pragma once

#include <atomic>

namespace recordio {

// Installs the handlers of SIGINT and SIGTERM, and ignores SIGPIPE so that writing to a closed
// pipe is a failed WRITE that is reported, not a silent end that loses buffered data.
void install_signal_handlers();

// While one is alive, an interrupt waits: a unit's buffer is never written twice or half.
class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
};

inline void signal_fence() { std::atomic_signal_fence(std::memory_order_seq_cst); }

}  // namespace recordio
