// A tool's command line as one table: its forms, their arguments and what each is for.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One entry of a tool's command line, in the order its usage line shows it.
struct Argument {
    enum class Kind { positional, option, flag };
    Kind kind = Kind::positional;
    // "LIST", "--x", "-o"; a flag first in a form other than the first chooses that form
    // ("--ages"), any other flag is a switch that the command line has or has not ("--combined").
    std::string name;
    std::string value;  // an option's value as the usage line calls it ("COL"); empty otherwise
    // The line or lines of --help; empty when the entry before describes this one too, as for
    // "XMAX YMAX" or "--x, --y". Lines after the first are indented by the tool.
    std::string help;
    // Positionals: the brackets around it, so that "LIST [XMAX YMAX [DX DY]]" takes 1, 3 or 5.
    // Options: 0 is shown as needed, 1 in brackets.
    int level = 0;
    // Options shown in one bracket: "[--dx W --dy W]"; with `alternatives`, "[--age COL | --ages TABLE]".
    int group = 0;
    bool alternatives = false;
    bool needed = false;    // of a group of alternatives one is needed: "(-o VIEW.html | --csv STACK.csv)"
    bool repeated = false;  // the last positional, one or more: "POINT_FILE..."
    // When set, the value must be a number as this reading takes it.
    std::function<bool(std::string_view)> is_number;

    Argument& at_level(int brackets) { return level = brackets, *this; }
    Argument& in_group(int number, bool exclusive = false) { return group = number, alternatives = exclusive, *this; }
    Argument& one_needed_of(int number) { return in_group(number, true), needed = true, *this; }
    Argument& one_or_more() { return repeated = true, *this; }
    Argument& number(std::function<bool(std::string_view)> reading) { return is_number = std::move(reading), *this; }
};

inline Argument positional(std::string name, std::string help = {}) {
    Argument a;
    a.name = std::move(name), a.help = std::move(help);
    return a;
}

inline Argument option(std::string name, std::string value, std::string help = {}) {
    Argument a = positional(std::move(name), std::move(help));
    a.kind = Argument::Kind::option, a.value = std::move(value);
    return a;
}

inline Argument flag(std::string name, std::string help = {}) {
    Argument a = positional(std::move(name), std::move(help));
    a.kind = Argument::Kind::flag;
    return a;
}

// One way of calling the tool; a form other than the first is chosen by its flag.
struct Form {
    std::vector<Argument> arguments;
};

struct Tool {
    std::string name;         // "xyscan": the first word of every message
    std::vector<Form> forms;  // the first is the form without a flag of its own
    std::string about;        // --help: what the tool does, before the list of arguments
    std::string after;        // --help: what follows the list (findings, exit status)
};

}  // namespace cli
