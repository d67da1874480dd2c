// Running another program as a person at a console would: the part of the platform layer that starts programs.
//
// One implementation per platform (platform_child_posix.cpp, platform_child_windows.cpp). The
// programs of the kit end with a pause that reads its reply from the console even when their
// standard input is redirected, so a program run here gets a console of its own whose input is
// the typed text: a pseudo-terminal on POSIX; on Windows the typed text is its standard input,
// and the last typed line is typed again into the console it shares when it writes "PAUSE".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace recordio::platform {

struct ChildCommand {
    std::string program;                 // the program's path
    std::vector<std::string> arguments;  // after the program's name, as given (UTF-8)
    std::string folder;                  // where it runs; empty: here
    std::string typed;                   // the lines typed at its console, each ending with "\n"
};

struct ChildOutcome {
    std::string not_started;  // why the program could not be started; empty when it ran
    int exit_status = -1;     // the status it ended with, when it ended by itself
    int signal = 0;           // POSIX: the signal that ended it
    // Windows, run from a program without a console: the program had none either, so its
    // closing pause could not be answered ("s_paus: can't open con!", status 1, every file closed).
    bool without_console = false;
};

// Everything the program writes, its standard output and standard error as one console shows
// them, in pieces as they come.
using ChildOutput = std::function<void(std::string_view)>;

// Runs the program to its end. Input beyond the typed text meets the end of input, so nothing
// waits for a person. `ending` is asked while the program runs: when it returns a signal number
// (an interrupt, a termination), that ending is passed on to the program once, and the program is
// still waited for, so that it ends with its own report.
ChildOutcome run_child(const ChildCommand& command, const ChildOutput& output, const std::function<int()>& ending);

// The running program's arguments after its name, in UTF-8: on Windows taken from the command
// line as the system holds it (UTF-16), since the C runtime's argv holds them in the ANSI code
// page, which has no place for most letters and none for a name that a table's UTF-8 gives.
std::vector<std::string> own_arguments(int argc, char** argv);

// The path of the program NAME in the folder of the running program's own executable, with the
// system's suffix for programs (".exe" on Windows); "" when the system cannot tell that folder.
std::string program_beside(std::string_view name);

}  // namespace recordio::platform
