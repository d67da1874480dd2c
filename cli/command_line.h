// Reading a tool's command line against its table: the values given, or the mistake in the shared words.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/tool_table.h"

namespace cli {

struct CommandLine {
    bool help = false;        // -h or --help: nothing else is looked at
    bool version = false;     // --version: nothing else is looked at
    std::size_t form = 0;     // the form chosen (its flag given), 0 by default
    std::vector<std::string> positionals;
    std::map<std::string, std::string, std::less<>> options;  // name -> value (the last one given); a switch: ""

    bool has(std::string_view option) const { return options.contains(option); }
    // The option's value, or empty when it was not given.
    std::string value(std::string_view option) const;
};

// The command line, or std::nullopt with the mistake in `mistake`, in the words that every tool
// uses: "unknown option --z", "--x needs a value", "XMAX is not a number: 5x4",
// "too many arguments: extra.txt", "too few arguments: YMAX is missing".
std::optional<CommandLine> read_command_line(const Tool& tool, int argc, const char* const* argv,
                                             std::string& mistake);

// The tool's --help on standard output: returns exit status 0.
int show_help(const Tool& tool);

// "NAME: MISTAKE" and the usage line on standard error: returns exit status 2.
int usage_mistake(const Tool& tool, std::string_view mistake);

// Reads the command line and, for --help or a mistake, writes what it must and sets the exit
// status; the command line when the tool is to run.
std::optional<CommandLine> command_line_or_exit(const Tool& tool, int argc, const char* const* argv,
                                                int& exit_status);

}  // namespace cli
