// Start-up, the closing pause and the stop of a program on the record I/O runtime.
#include "program.h"

#include <cstdlib>
#include <new>
#include <string>

#include "ending.h"
#include "platform.h"
#include "runtime.h"
#include "statements.h"

namespace recordio {

namespace {

[[noreturn]] void end_program(int status) {
    close_all_units();
    std::exit(status);
}

// "go" and the line end resume; anything else stops. A console that can no longer be read has
// gone (its window was closed): the run ends as a hang-up does, whichever of the two the system
// tells first.
bool reply_is_go(Unit& console) {
    bool ends = false;
    const bool go = console.line_columns(2, &ends) == "go" && ends;
    if (!go && console.read_error() != 0) end_run("Hangup\n", 1);
    return go;
}

}  // namespace

int run_program(void (*main_routine)()) {
    units();  // made before the handlers, which close its units
    // A run that an interrupt could cut short without its files written out does not start.
    if (const int error = install_ending_handlers()) detail::report(op::signal, platform::error_text(error), statement_state().unit);
    try {
        main_routine();
    } catch (const std::bad_alloc&) {
        // The program's own storage (a grid of 10000 by 10000 counts, say) could not be had.
        detail::report(op::allocate, message::out_of_memory, statement_state().unit);
    }
    close_all_units();
    return 0;
}

void pause(std::string_view text) {
    std::string line = "PAUSE ";
    if (!text.empty()) line.append(" ").append(text);
    line.append(" statement executed\n");
    tell(line);

    static constexpr std::string_view prompt = "To resume execution, type go.  Other input will terminate the job.\n";
    bool go = false;
    if (platform::is_console(platform::standard_input)) {
        tell(prompt);
        go = reply_is_go(units()[5]);
    } else {
        const int fd = platform::open_console();
        if (fd < 0) {
            tell("s_paus: can't open con!\n");
            end_program(1);
        }
        tell(prompt);
        Unit terminal;
        terminal.connect(fd, "console");
        go = reply_is_go(terminal);
        terminal.close();
    }
    if (!go) {
        tell("STOP\n");
        end_program(0);
    }
    tell("Execution resumes after PAUSE.\n");
}

void stop() { end_program(0); }

}  // namespace recordio
