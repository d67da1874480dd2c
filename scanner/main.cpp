// xyscan: checks a gridder sample list and its sample files before gridding, as xybinner reads them.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "converter/build_table.h"
#include "recordio/platform.h"
#include "grid_extent.h"
#include "rules/typed_number.h"
#include "age_list_scan.h"
#include "class_edges.h"
#include "list_scan.h"
#include "report.h"

namespace {

// A number on the command line, read as xybinner reads the same answer at its console.
constexpr auto is_number = rules::is_typed_number;

// "cubestacker4 or cubestacker3": the delivered builds' names joined by `last`.
std::string build_names(std::string_view last) {
    const auto builds = converter::delivered_builds();
    std::string names;
    for (std::size_t i = 0; i < builds.size(); ++i) {
        // With three names and " or " as `last`, the result is "A, B or C": the comma goes between
        // the earlier names and `last` only before the final one. Two names get `last` alone, and
        // a single name gets no separator.
        if (i > 0) names += i + 1 == builds.size() ? last : std::string_view(", ");
        names += builds[i].program;
    }
    return names;
}

// The name must match exactly, case included. It is looked up in the same table that build_names
// prints, so the names offered in the help and in the error message are those accepted here.
bool is_delivered_build(std::string_view name) {
    for (const converter::ConverterBuild& b : converter::delivered_builds())
        if (b.program == name) return true;
    return false;
}

// The two forms of the command line and the help text. main picks its arguments by position and
// count, so the order of the positionals, their levels and the number checks are a contract with
// it: the grid form must arrive as one, three or five values.
cli::Tool command_line_table() {
    cli::Tool tool;
    tool.name = "xyscan";
    cli::Form grid;
    grid.arguments = {
        cli::positional("LIST", "the gridder sample list (xybinner uses its first 20 characters)"),
        cli::positional("XMAX",
                        "the grid's upper limits: each sample's pairs that the grid would not count\n"
                        "(negative, or at or beyond a limit) are counted and the first ones named")
            .at_level(1)
            .number(is_number),
        cli::positional("YMAX").at_level(1).number(is_number),
        cli::positional("DX",
                        "the class widths: the grid then ends where xybinner's classes end (XMAX/DX\n"
                        "classes, rounded), and the smallest limits that count every pair are named")
            .at_level(2)
            .number(is_number),
        cli::positional("DY").at_level(2).number(is_number),
    };
    cli::Form ages;
    ages.arguments = {
        cli::flag("--ages"),
        cli::positional("CONVERTER_LIST", "--ages: the converter's sample list, checked as the converters read it"),
        cli::positional(build_names(" | "),
                        "the build to check it for (the build that the first grid file fits unless one\nis given)")
            .at_level(1),
    };
    // The position in this list is the form's number: main takes form 1 for --ages and treats the
    // other as the grid form, so swapping the two would swap what main does.
    tool.forms = {grid, ages};
    tool.about =
        "Reads a gridder sample list and every sample data file that it names exactly as xybinner\n"
        "does, and reports for each sample the pairs read and the least and largest X and Y.\n"
        "Run it in the folder of the data, as xybinner.\n";
    tool.after =
        "It flags what usually means that a spreadsheet export went wrong: lines with more than two\n"
        "values (decimal commas: \"5,87 17,33\" reads as four values), a pair spread over two lines\n"
        "or one value left at the end (an odd number of values), empty values, a header line or a\n"
        "word (its file and line; the scan goes on past it and names a missing-value word such as\n"
        "\"NA\", a byte-order mark, or \";\" with decimal commas), a list record shorter than\n"
        "20 characters or blank, two records with the same first 16 characters, a sample file that\n"
        "does not exist, and a grid file that exists already.\n"
        "\n"
        "With DX and DY it counts the pairs whose class differs from the one that decimal arithmetic\n"
        "gives from the printed bounds (widths such as 0.8 or 4.3 are not exact in binary), writes\n"
        "the grid's limits as typed, and says which converter build the grid files fit.\n"
        "\n"
        "--ages checks a converter sample list as the converters read it: the age in columns 1-6\n"
        "with its decimal point (without one F6.3 reads three implied decimals), column 7 blank,\n"
        "the grid file named in columns 8-31 there with the rows and counts of the build (the\n"
        "build that the first grid file fits unless one is given), ages under 100 Ma, no blank\n"
        "line, no tab, and no two grid file names with the same first 16 characters (their point\n"
        "files would have one name). Exit status: 0 every record reads as typed; 1 some value would\n"
        "be read otherwise; 2 the converter would stop.\n"
        "\n"
        "Exit status: 0 every pair would be counted as its line gives it; 1 some pair or value would\n"
        "not be (outside the grid, dropped, spread over two lines, empty); 2 xybinner would stop\n"
        "before the end of the list, the arguments are wrong, or the report could not be written.\n";
    return tool;
}

// The report is the check's whole result: one that did not reach standard output (a full disk,
// a closed pipe) is no success, whatever the scan found.
int reported(int status) {
    // Buffered output may fail only when it is flushed, so the flush has to come before the test.
    // A failure of an earlier write stays set in the stream and is caught here too. Status 2 then
    // replaces whatever the scan gave.
    std::cout.flush();
    if (std::cout) return status;
    std::cerr << "xyscan: the report could not be written to standard output\n";
    return 2;
}

}  // namespace

// Both forms end with an exit status of 0, 1 or 2. The grid form turns the arguments into an
// optional GridExtent, hands it to scan_list, and lets a Report print each record as it arrives;
// Report::finish then gives the status for the whole list.
int main(int argc, char** argv) {
    // Names of lists and sample files, and the words found in them, shown as the characters they are.
    recordio::platform::show_utf8_on_console();
    const cli::Tool tool = command_line_table();
    int exit_status = 0;
    const std::optional<cli::CommandLine> line = cli::command_line_or_exit(tool, argc, argv, exit_status);
    // Without a command line there is nothing to scan, and command_line_or_exit has put the status
    // to return into exit_status.
    if (!line) return exit_status;
    const std::vector<std::string>& args = line->positionals;
    if (line->form == 1) {
        // The view points into `args`, which belongs to `line` and lives until main returns. An
        // empty build means that none was named, and scan_age_list then goes by the first grid
        // file.
        const std::string_view build = args.size() == 2 ? std::string_view(args[1]) : std::string_view();
        if (!build.empty() && !is_delivered_build(build)) {
            return cli::usage_mistake(tool, "the build is " + build_names(" or ") + ", not " + std::string(build));
        }
        return reported(scanner::scan_age_list(std::cout, args[0], build));
    }
    auto wrong = [&](std::string_view why) { return cli::usage_mistake(tool, why); };

    std::optional<float> values[4];
    // The list's name is args[0], so the number args[i] goes to values[i - 1]: with five
    // arguments, DY is args[4] and lands in values[3]. The dereferences below rely on the number
    // checks in the command line table having passed.
    for (std::size_t i = 1; i < args.size(); ++i) values[i - 1] = rules::typed_number(args[i]);
    std::optional<scanner::GridExtent> grid;
    scanner::TypedGrid typed;
    // The text is kept beside the numbers because the report and the class edges work from the
    // decimals as typed, which a float such as 60.2 no longer holds exactly.
    if (args.size() >= 3) typed.xmax = args[1], typed.ymax = args[2];
    if (args.size() == 5) typed.dx = args[3], typed.dy = args[4];
    if (args.size() >= 3) {
        const float xmax = *values[0], ymax = *values[1];
        // Written as a negated "greater than" so that a NaN is refused as well: every comparison
        // with NaN is false, and a test for "less than or equal to 0" would let it pass.
        if (!(xmax > 0 && ymax > 0)) return wrong("XMAX and YMAX must be greater than 0");
        if (args.size() == 5) {
            std::string refused;
            grid = scanner::GridExtent::classes(xmax, ymax, *values[2], *values[3], refused);
            if (!grid) return wrong(refused);
        } else {
            // Limits without class widths: pairs can still be checked against the grid, but there
            // are no classes to compare.
            grid = scanner::GridExtent::edges(xmax, ymax);
        }
    }

    const std::string_view list = args[0];
    if (list.size() > 20) std::cout << "xybinner reads the first 20 characters of the list's name only.\n";
    std::optional<scanner::ClassEdges> edges;
    // Both the scan and the report get a pointer to this object, so it is declared before the
    // report and outlives it. Without classes the pointer is null.
    if (grid && grid->has_classes()) edges.emplace(*grid, typed.dx, typed.dy);
    // The report starts once the list is open, so that a list that is not there writes nothing.
    std::optional<scanner::Report> report;
    const scanner::ListScan scan =
        scanner::scan_list(list, grid, edges ? &*edges : nullptr, [&](const scanner::RecordScan& r) {
            // The first record creates the report, whose constructor prints the heading at once;
            // later records only add their rows.
            if (!report) report.emplace(std::cout, list.substr(0, 20), grid, typed, edges ? &*edges : nullptr);
            report->record(r);
        });
    // An error with no report means that the list failed before its first record, so only the
    // message is written, to standard error.
    if (!scan.error.empty() && !report) {
        std::cerr << "xyscan: " << list << ": " << scan.error << "\n";
        return 2;
    }
    // A list with no records never ran the callback. The report is created here so that finish can
    // still print a heading and a total of 0 pairs.
    if (!report) report.emplace(std::cout, list.substr(0, 20), grid, typed, edges ? &*edges : nullptr);
    const int status = report->finish(scan);
    // The list failed after some records: the report on those is finished first, and the status is
    // 2 whatever finish returned.
    if (!scan.error.empty()) {
        std::cerr << "xyscan: " << list << ": " << scan.error << "\n";
        return reported(2);
    }
    return reported(status);
}
