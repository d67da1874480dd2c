// The program's frame: its start and end, the closing pause and the stop.
#pragma once

#include <string_view>

namespace recordio {

// Installs the interrupt handlers, runs the main routine with units 0, 5 and 6 connected,
// then closes every unit (completing the files on disk) and returns the exit status 0.
int run_program(void (*main_routine)());

// PAUSE: "PAUSE  <text> statement executed" on standard error, then the reply is read from
// standard input when that is a terminal, otherwise from the controlling terminal. "go" and
// the line end resume; any other reply or the end of input writes "STOP" and ends with status
// 0. When no terminal can be opened: "s_paus: can't open con!" and status 1. Every unit is
// closed before the program ends.
void pause(std::string_view text);

// STOP without text: every unit closed, status 0.
[[noreturn]] void stop();

}  // namespace recordio
