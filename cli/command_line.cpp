// The command line split by CLI11, then checked against the table in the words every tool shares.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

#include "cli/usage_text.h"
#include "kit/version.h"

namespace cli {

namespace {

// What CLI11 stores for an option given without its value; no argument is this character.
const std::string no_value = "\x01";

// How many positionals the form takes: one count for each level of its brackets.
struct Counts {
    std::vector<std::size_t> allowed;  // in increasing order
    bool repeated = false;             // the last positional takes any number more
};

// A change of level closes a count: "LIST [XMAX YMAX [DX DY]]" has levels 0, 1, 1, 2, 2, so 1 is
// stored at XMAX, 3 at DX and the full 5 after the loop. A form without positionals gives just 0,
// so the list is never empty and back() is its largest count.
Counts positional_counts(const Form& form) {
    Counts counts;
    std::size_t n = 0;
    int level = 0;
    for (const Argument& a : form.arguments) {
        if (a.kind != Argument::Kind::positional) continue;
        if (a.level != level && n > 0) counts.allowed.push_back(n);
        level = a.level;
        ++n;
        counts.repeated = counts.repeated || a.repeated;
    }
    counts.allowed.push_back(n);
    return counts;
}

// k counts from 0. Past the end, a repeated last positional answers for each further word, so its
// name and number check apply to them too; otherwise the result is null.
const Argument* nth_positional(const Form& form, std::size_t k) {
    const Argument* last = nullptr;
    for (const Argument& a : form.arguments) {
        if (a.kind != Argument::Kind::positional) continue;
        last = &a;
        if (k-- == 0) return &a;
    }
    return last != nullptr && last->repeated ? last : nullptr;
}

}  // namespace

std::string CommandLine::value(std::string_view option) const {
    const auto found = options.find(option);
    return found == options.end() ? std::string() : found->second;
}

std::optional<CommandLine> read_command_line(const Tool& tool, int argc, const char* const* argv,
                                             std::string& mistake) {
    CLI::App app;
    // Drops CLI11's built-in help, which would end the parse with an exception; -h is then counted
    // like any other flag and read after the parse.
    app.set_help_flag();
    // Unknown options are kept in remaining() instead of throwing, so that the mistake can be told
    // in the shared words.
    app.allow_extras();
    CLI::Option* help = app.add_flag("-h,--help");
    CLI::Option* version = app.add_flag("--version");
    std::vector<std::pair<const Argument*, CLI::Option*>> options;
    std::vector<CLI::Option*> form_flags(tool.forms.size(), nullptr);
    std::vector<std::pair<const Argument*, CLI::Option*>> switches;
    // All forms go into one parser, since the form is known only after the parse. CLI11 throws on
    // a name added twice, and here that is outside the try, so a flag or option name can stand in
    // one form only.
    for (std::size_t f = 0; f < tool.forms.size(); ++f) {
        for (const Argument& a : tool.forms[f].arguments) {
            if (a.kind == Argument::Kind::flag && f > 0 && &a == &tool.forms[f].arguments.front()) {
                form_flags[f] = app.add_flag(a.name);
            } else if (a.kind == Argument::Kind::flag) {
                switches.emplace_back(&a, app.add_flag(a.name));
            } else if (a.kind == Argument::Kind::option) {
                // Zero values are allowed so that a bare option reaches the marker check below
                // rather than a CLI11 error.
                CLI::Option* o = app.add_option(a.name)
                                     ->expected(0, 1)
                                     ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                                     ->default_str(no_value);
                options.emplace_back(&a, o);
            }
        }
    }
    std::vector<std::string> positionals;
    app.add_option("arguments", positionals);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        mistake = error.what();
        return std::nullopt;
    }

    CommandLine line;
    // Comes before the checks below, so "--help --zz" still shows the help; with both flags given,
    // help wins.
    if (help->count() > 0 || version->count() > 0) {
        line.help = help->count() > 0;
        line.version = !line.help;
        return line;
    }
    for (const std::string& extra : app.remaining()) {
        if (extra == "--") continue;  // CLI11 keeps the separator; what follows it is positional
        mistake = "unknown option " + extra;
        return std::nullopt;
    }
    // Slot 0 is always null, hence the start at 1. When the flags of two forms are given, the
    // later form in the table wins.
    for (std::size_t f = 1; f < tool.forms.size(); ++f)
        if (form_flags[f] != nullptr && form_flags[f]->count() > 0) line.form = f;
    const Form& form = tool.forms[line.form];

    for (const auto& [argument, option] : switches) {
        if (option->count() > 0) line.options[argument->name] = "";
    }
    for (const auto& [argument, option] : options) {
        if (option->count() == 0) continue;
        // The last one given decides, even a bare one: "--x 5 --x" ends in the marker and is
        // refused.
        const std::string& given = option->results().back();
        if (given == no_value) {
            mistake = argument->name + " needs a value";
            return std::nullopt;
        }
        line.options[argument->name] = given;
    }

    const Counts counts = positional_counts(form);
    const std::size_t most = counts.allowed.back();
    if (positionals.size() > most && !counts.repeated) {
        mistake = "too many arguments: " + positionals[most];
        return std::nullopt;
    }
    const bool count_taken = std::find(counts.allowed.begin(), counts.allowed.end(), positionals.size()) !=
                                 counts.allowed.end();
    // With counts 1, 3 and 5 and the words "LIST XMAX", 2 is not taken and index 2 is YMAX, the
    // one named. More words than the largest count get this far only with a repeated positional,
    // and they pass.
    if (!count_taken && positionals.size() < most) {
        // Short of the next count that the form takes: the first argument missing is named.
        const Argument* missing = nth_positional(form, positionals.size());
        mistake = "too few arguments: " + (missing != nullptr ? missing->name : std::string("an argument")) +
                  " is missing";
        return std::nullopt;
    }

    // Numbers are checked after the count, so a missing argument is reported before a malformed
    // one. An empty is_number means that any text will do.
    for (std::size_t k = 0; k < positionals.size(); ++k) {
        const Argument* a = nth_positional(form, k);
        if (a != nullptr && a->is_number && !a->is_number(positionals[k])) {
            mistake = a->name + " is not a number: " + positionals[k];
            return std::nullopt;
        }
    }
    for (const auto& [argument, option] : options) {
        if (argument->is_number && line.has(argument->name) && !argument->is_number(line.value(argument->name))) {
            mistake = argument->name + " is not a number: " + line.value(argument->name);
            return std::nullopt;
        }
    }
    line.positionals = std::move(positionals);
    return line;
}

// Standard output on a full disk or a closed pipe: a text not shown is no success.
int show(const Tool& tool, const std::string& text, std::string_view what) {
    // Without the flush, a failed write could stay unnoticed in the buffer until after the exit
    // status is chosen.
    std::cout << text << std::flush;
    if (std::cout) return 0;
    std::cerr << tool.name << ": the " << what << " could not be written to standard output\n";
    return 1;
}

// The help opens with the version, as every program's does.
int show_help(const Tool& tool) { return show(tool, kit::version_text(tool.name) + "\n" + help_text(tool), "help"); }

int usage_mistake(const Tool& tool, std::string_view mistake) {
    std::cerr << tool.name << ": " << mistake << "\n" << usage_text(tool);
    return 2;
}

// exit_status is set only when std::nullopt is returned; with a command line in hand it keeps the
// caller's value.
std::optional<CommandLine> command_line_or_exit(const Tool& tool, int argc, const char* const* argv,
                                                int& exit_status) {
    std::string mistake;
    std::optional<CommandLine> line = read_command_line(tool, argc, argv, mistake);
    if (!line) {
        exit_status = usage_mistake(tool, mistake);
        return std::nullopt;
    }
    if (line->help) {
        exit_status = show_help(tool);
        return std::nullopt;
    }
    if (line->version) {
        exit_status = show(tool, kit::version_text(tool.name), "version");
        return std::nullopt;
    }
    return line;
}

}  // namespace cli
