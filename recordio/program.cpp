// Start-up, the closing pause and the stop of a program on the record I/O runtime.
#include "program.h"

#include <cstdlib>
#include <string>

#include "ending.h"
#include "platform.h"
#include "runtime.h"
#include "statements.h"

namespace recordio {

namespace {

void say(std::string_view text) {
    units()[0].flush();
    write_error_text(text);
}

[[noreturn]] void end_program(int status) {
    close_all_units();
    std::exit(status);
}

bool reply_is_go(Unit& console) {
    Line reply;
    return console.next_line(reply) && reply.terminated && reply.text == "go";
}

}  // namespace

int run_program(void (*main_routine)()) {
    units();  // made before the handlers, which close its units
    install_ending_handlers();
    main_routine();
    close_all_units();
    return 0;
}

void pause(std::string_view text) {
    close(6);  // the console output is complete before the pause
    std::string line = "PAUSE ";
    if (!text.empty()) line.append(" ").append(text);
    line.append(" statement executed\n");
    say(line);

    static constexpr std::string_view prompt = "To resume execution, type go.  Other input will terminate the job.\n";
    bool go = false;
    if (platform::is_console(platform::standard_input)) {
        say(prompt);
        go = reply_is_go(units()[5]);
    } else {
        const int fd = platform::open_console();
        if (fd < 0) {
            say("s_paus: can't open con!\n");
            end_program(1);
        }
        say(prompt);
        Unit terminal(-1);
        terminal.connect(fd, "console");
        go = reply_is_go(terminal);
        terminal.close();
    }
    if (!go) {
        say("STOP\n");
        end_program(0);
    }
    say("Execution resumes after PAUSE.\n");
}

void stop() { end_program(0); }

}  // namespace recordio
