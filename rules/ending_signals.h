// The signals that would end a tool while it writes, noted instead, so that it leaves a named state.
#pragma once

#include <string>

namespace rules {

// For the whole run, where the system has them: a write past the file size limit (SIGXFSZ) or
// to a closed pipe (SIGPIPE) fails and is reported as a failed write, instead of ending the
// process without a word.
void report_failed_writes_instead_of_dying();

// While an object lives, Ctrl-C, a termination request and a hang-up only note that they came:
// the writer asks caught() between its steps, removes or names what it made and says so, and the
// run ends with status 1, as the programs end after an interrupt. A signal that the program was
// started with ignored (nohup, a background job) stays ignored. The handlers found are put back
// when the object ends.
class EndingSignalWatch {
public:
    EndingSignalWatch();
    ~EndingSignalWatch();
    EndingSignalWatch(const EndingSignalWatch&) = delete;
    EndingSignalWatch& operator=(const EndingSignalWatch&) = delete;

    // The signal noted since the watch began, or 0.
    static int caught();
    // "SIGINT", "SIGTERM", "SIGHUP".
    static const char* name(int signal);
    // "an interrupt (SIGINT)", "a termination (SIGTERM)", "a hang-up (SIGHUP)".
    static std::string described(int signal);
};

}  // namespace rules
