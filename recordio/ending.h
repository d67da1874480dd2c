// How a run ends early: every file written out and closed, a word or report, then the status.
#pragma once

#include <string_view>

namespace recordio {

// Installs the handlers of the endings from outside: Ctrl-C writes "Interrupt", a termination
// request "Killed", a hang-up "Hangup" (all with status 1), Ctrl-\ "Quit signal" and the
// abnormal end. 0, or the error of the system call that failed.
int install_ending_handlers();

// Ends the run now: every file unit writes out what it holds and is closed (each record reaches
// its file at most once, and a file that cannot take it all is cut back to its last whole
// record), then `text` goes to standard error, then the process ends with `status`, or
// abnormally. Only the first ending of a run does this; any later one waits for it.
[[noreturn]] void end_run(std::string_view text, int status);
inline constexpr int abnormal_status = -1;

// Writes lines (each ended by LF) on standard error at once, as records of unit 0 like every
// other record; standard error that fails has nowhere left to be reported, so that is ignored.
void tell(std::string_view lines);

}  // namespace recordio
