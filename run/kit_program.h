// One of the kit's programs, run from beside xyrun: its console text kept in part, its end checked.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace run {

struct ProgramRun {
    std::string program;             // its name, as the messages give it
    std::string not_started;         // why it could not be started
    int exit_status = -1, signal = 0;
    bool without_console = false;  // Windows: run without a console, its pause unanswerable
    std::deque<std::string> last_lines;  // the last lines of its console text, a few, each cut short

    // Status 0; or, without a console, the closing pause's "can't open con!" and status 1, with
    // which the runtime ends a program only after it has closed every file.
    bool ended_well() const;
    // A line of its console text that starts with `start` (the last such line kept), or "".
    std::string line_starting(std::string_view start) const;
    // "xybinner ended with status 1", "... was ended by signal 9", "... could not be started: ...".
    std::string how_it_ended() const;
};

// Runs the program NAME found beside xyrun, in the current folder, with the lines `typed` at its
// console (a closing pause included). `ending` is asked while it runs: the ending signal caught
// is passed on to it once, and it is waited for.
ProgramRun run_kit_program(std::string_view name, const std::vector<std::string>& arguments, const std::string& typed);

}  // namespace run
