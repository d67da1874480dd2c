// xyrun's command line as one table, and the checks of the settings that the table cannot state.
#include "options.h"

#include <cmath>

#include "cli/command_line.h"
#include "converter/build_table.h"
#include "rules/typed_number.h"

namespace run {

namespace {

// Turns xyrun's arguments into the options of a new run or the two names of a repeat, using one
// table of two forms. A live command line and the arguments kept in a record are parsed against
// that same table and pass through options_of, so a repeated run meets the same checks as a first
// one. read_command_line sets the exit status on a mistake, while recorded_options hands the
// mistake back as text for its caller to print. The raw arguments travel inside Options because
// the run's record is written from them.
constexpr auto is_number = rules::is_typed_number;
constexpr auto positive = rules::is_positive_number;

// The separator goes only between names, so the help can list them with " | " and the mistake
// message with " or ".
std::string build_names(std::string_view between) {
    std::string names;
    for (const converter::ConverterBuild& b : converter::delivered_builds()) {
        if (!names.empty()) names += between;
        names += b.program;
    }
    return names;
}

// Built on the first call and then kept, so parsing, usage messages and takes_value all work from
// one table.
const cli::Tool& tool() {
    static const cli::Tool table = [] {
        cli::Tool t;
        t.name = "xyrun";
        cli::Form form;
        form.arguments = {
            cli::positional("TABLE", "the table of measurements, as xyprep reads it"),
            cli::positional("FOLDER", "the folder to make, which must not exist: every file of the run goes there"),
            cli::option("--sample", "COL", "the columns of the sample's name and the two measurements (a header\n"
                                           "name or a number from 1)"),
            cli::option("--x", "COL"),
            cli::option("--y", "COL"),
            cli::option("--age", "COL", "the sample's age in Ma: a column of the table, or a table of sample name\n"
                                        "and age")
                .one_needed_of(1),
            cli::option("--ages", "TABLE").one_needed_of(1),
            cli::option("--delimiter", ", | ; | tab | blanks", "the table's delimiter, when its header does not tell it")
                .at_level(1),
            cli::option("--build", build_names(" | "), std::string("the converter (default ") +
                                                           std::string(converter::delivered_builds().front().program) + ")")
                .at_level(1),
            cli::option("--dx", "W", "the class widths (default: xyprep's advice for the build)").in_group(2).number(is_number),
            cli::option("--dy", "W").in_group(2).number(is_number),
            cli::option("--scaling", "1 | 2 | 3",
                        "the converter's scaling option (default 1: X, Y and Z scaled, F normalized)")
                .at_level(1),
            cli::flag("--combined", "all samples in one point file (default: one point file per sample)").at_level(1),
            cli::option("--max-age", "AGE", "the maximum age common to all cores (default: the largest age)")
                .at_level(1)
                .number(is_number),
        };
        cli::Form again;
        again.arguments = {
            cli::flag("--again"),
            cli::positional("RECORD", "--again: the run_record.txt of an earlier run, repeated with the same\n"
                                      "arguments into NEW_FOLDER (refused when the table has changed)"),
            cli::positional("NEW_FOLDER"),
        };
        // The order matters: read_command_line takes form 1 as a repeat, and recorded_options
        // accepts form 0 alone.
        t.forms = {form, again};
        t.about =
            "From a table of measurements to the view in one command, with the kit's own programs beside\n"
            "it: xyprep makes FOLDER with the sample files and lists, xyscan checks them with the grid,\n"
            "xybinner grids them and the converter makes the point files (their questions answered,\n"
            "their closing pauses too), and stackview writes FOLDER/view.html. FOLDER/run_record.txt\n"
            "then names the version, the command line, the table's SHA-256, every answer given and\n"
            "every file written with its SHA-256.\n";
        t.after =
            "The grid is the converter build's: its numbers of classes, with xyprep's widths for the\n"
            "data unless --dx and --dy are given; the answers are typed with decimal points.\n"
            "\n"
            "Exit status: 0 the run is complete and its record written; 1 a stage failed or was\n"
            "stopped (the message names the stage and what FOLDER holds); 2 the arguments are wrong.\n";
        return t;
    }();
    return table;
}

// An option of the table that is followed by its value.
bool takes_value(std::string_view name) {
    // A flag such as --combined gives false here, so recorded_options does not skip the argument
    // after it as if it were a value.
    for (const cli::Form& f : tool().forms)
        for (const cli::Argument& a : f.arguments)
            if (a.kind == cli::Argument::Kind::option && a.name == name) return true;
    return false;
}

// Needs a line of form 0, whose positionals are the table and the folder, and an empty mistake on
// entry: text left in it would refuse good options. The first mistake found is the one reported.
std::optional<Options> options_of(const cli::CommandLine& line, std::vector<std::string> arguments, std::string& mistake) {
    Options o;
    o.arguments = std::move(arguments);
    o.table = line.positionals[0];
    o.folder = line.positionals[1];
    o.sample = line.value("--sample");
    o.x = line.value("--x");
    o.y = line.value("--y");
    o.age = line.value("--age");
    o.ages = line.value("--ages");
    o.delimiter = line.value("--delimiter");
    o.build = line.has("--build") ? line.value("--build") : converter::delivered_builds().front().program;
    o.dx = line.value("--dx");
    o.dy = line.value("--dy");
    o.combined = line.has("--combined");
    o.max_age = line.value("--max-age");
    bool known = false;
    // run_stages looks the build up again by this name and takes its class counts from the match,
    // so an unknown name has to be refused here.
    for (const converter::ConverterBuild& b : converter::delivered_builds()) known = known || b.program == o.build;
    // The pair test compares emptiness: with --dx alone, false differs from true and the options
    // are refused. With neither given, both widths stay empty and the grid advice supplies them.
    if (o.sample.empty() || o.x.empty() || o.y.empty()) mistake = "--sample, --x and --y name the columns and are all needed";
    else if (!known) mistake = "the build is " + build_names(" or ") + ", not " + o.build;
    else if (o.dx.empty() != o.dy.empty()) mistake = "--dx and --dy go together";
    else if (!o.dx.empty() && !(positive(o.dx) && positive(o.dy))) mistake = "--dx and --dy must be numbers greater than 0";
    else if (!o.max_age.empty() && !positive(o.max_age)) mistake = "--max-age must be a number greater than 0";
    // Without the option, scaling keeps its default of 1. Only the one-character texts pass, so
    // "2" becomes '2' - '0' = 2, while "02" is refused.
    if (line.has("--scaling")) {
        const std::string s = line.value("--scaling");
        if (s == "1" || s == "2" || s == "3") o.scaling = s[0] - '0';
        else if (mistake.empty()) mistake = "--scaling is 1, 2 or 3, not " + s;
    }
    // An argument "a<line end>b" would be written as "argument: a" and a second line "b" without a
    // key, which read_record would drop, and the repeat would run with other arguments.
    for (const std::string& a : o.arguments) {
        // The record keeps one argument a line.
        if (mistake.empty() && a.find_first_of("\r\n") != std::string::npos) mistake = "an argument holds a line end";
    }
    if (!mistake.empty()) return std::nullopt;
    return o;
}

}  // namespace

int usage_mistake(std::string_view why) { return cli::usage_mistake(tool(), why); }

std::optional<CommandLine> read_command_line(int argc, const char* const* argv, int& exit_status) {
    const std::optional<cli::CommandLine> line = cli::command_line_or_exit(tool(), argc, argv, exit_status);
    if (!line) return std::nullopt;
    CommandLine result;
    // --again is a flag and not a positional, so the record is positional 0 and the new folder
    // positional 1.
    if (line->form == 1) {
        result.again = Again{line->positionals[0], line->positionals[1]};
        return result;
    }
    std::string mistake;
    // The copy starts after the program's name, so argc must be at least 1; main always puts a
    // name first.
    result.run = options_of(*line, std::vector<std::string>(argv + 1, argv + argc), mistake);
    if (!result.run) {
        exit_status = usage_mistake(mistake);
        return std::nullopt;
    }
    return result;
}

std::optional<Options> recorded_options(const std::vector<std::string>& arguments, const std::string& folder,
                                        std::string& mistake) {
    // The name fills the place of argv[0]. The other pointers borrow from arguments, which must
    // stay unchanged while they are parsed.
    std::vector<const char*> argv = {"xyrun"};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    const std::optional<cli::CommandLine> line =
        cli::read_command_line(tool(), static_cast<int>(argv.size()), argv.data(), mistake);
    // A line can parse well and still not be a run, such as a repeat or a request for help. The
    // parser may then leave no mistake, so one is supplied.
    if (!line || line->form != 0 || line->help || line->version) {
        if (mistake.empty()) mistake = "its arguments are not those of a run";
        return std::nullopt;
    }
    std::optional<Options> o = options_of(*line, arguments, mistake);
    if (!o) return o;
    // The new folder takes the old one's place on the command line too: the second argument
    // that is neither an option nor an option's value.
    std::size_t positionals = 0;
    // With "--sample ID t.csv old", --sample steps over ID, t.csv counts as the first positional
    // and old as the second, which is replaced.
    for (std::size_t i = 0; i < o->arguments.size(); ++i) {
        const std::string& a = o->arguments[i];
        if (a.starts_with("-")) {
            // "--x=2" carries its value in the same argument, so nothing after it is skipped; "--x
            // 2" takes two places.
            if (a.find('=') == std::string::npos && takes_value(a)) ++i;
            continue;
        }
        if (++positionals == 2) {
            o->arguments[i] = folder;
            break;
        }
    }
    // Both places must change together: run_stages makes the folder from this field, but records
    // the argument list, from which a later repeat starts.
    o->folder = folder;
    return o;
}

}  // namespace run
