// xyrun's command line: the table, the new folder, the columns, and the settings that the advice would otherwise give.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace run {

struct Options {
    std::string table, folder;
    std::string sample, x, y;        // columns, as xyprep takes them
    std::string age, ages;           // --age COL or --ages TABLE
    std::string delimiter;           // --delimiter, passed on to xyprep
    std::string build;               // a delivered converter build; the first by default
    std::string dx, dy;              // widths as typed; empty: from the advice
    int scaling = 1;                 // the converter's scaling option
    bool combined = false;           // all samples in one point file
    std::string max_age;             // as typed; empty: the largest age
    std::vector<std::string> arguments;  // the command line after the program's name, as given
};

// --again RECORD NEW_FOLDER: a run repeated from its record.
struct Again {
    std::string record, folder;
};

struct CommandLine {
    std::optional<Options> run;
    std::optional<Again> again;
};

// Reads the command line. For --help or a mistake it writes what it must and returns nothing,
// with the exit status set.
std::optional<CommandLine> read_command_line(int argc, const char* const* argv, int& exit_status);

// The options of a recorded run's arguments, with the folder replaced; empty, with the mistake,
// when the record's arguments are not a run's.
std::optional<Options> recorded_options(const std::vector<std::string>& arguments, const std::string& folder,
                                        std::string& mistake);

// "xyrun: WHY" and the usage line on standard error: exit status 2.
int usage_mistake(std::string_view why);

}  // namespace run
