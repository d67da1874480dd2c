// The signals that would end xyprep while it writes its folder, caught so that the folder is left in a named state.
#pragma once

namespace prep {

// Where the system has them: a write past the file size limit fails (EFBIG) instead of killing
// the process, and a write to a closed pipe fails (EPIPE), so that each is reported as a failed
// write. For the whole run.
void report_failed_writes_instead_of_dying();

// While an object lives, Ctrl-C, a termination request and a hang-up are noted instead of ending
// the process: the writer asks caught() between its steps and undoes what it made. When the
// object ends, a signal noted after the last question ends the process as it would have.
class CaughtEndingSignals {
public:
    CaughtEndingSignals();
    ~CaughtEndingSignals();
    CaughtEndingSignals(const CaughtEndingSignals&) = delete;
    CaughtEndingSignals& operator=(const CaughtEndingSignals&) = delete;

    // The signal caught so far, or 0.
    static int caught();
    // "SIGINT", "SIGTERM", "SIGHUP".
    static const char* name(int signal);
};

}  // namespace prep
