// stackview's command line: its table, and the checks of the values that the table cannot state.
#include "options.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <string_view>

#include "cli/command_line.h"
#include "rules/text_encoding.h"
#include "file_patterns.h"
#include "rules/new_file.h"
#include "shown_text.h"

namespace viewer {

namespace {

// The maximum age as the page uses it, in double precision.
std::optional<double> age_value(std::string_view text) {
    double age = 0;
    // from_chars ignores the locale and skips no blanks, and the end must be the text's end:
    // "65.5" is read, while " 65.5", "65.5Ma" and an empty text give nothing. A number outside a
    // double's range is refused too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), age);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return age;
}

// The table's check of --max-age uses the same parser as read_options, which dereferences the
// parsed age without testing that it is there. The two have to go on accepting the same texts.
bool is_number(std::string_view text) { return age_value(text).has_value(); }

const cli::Tool& tool() {
    // Built once, at the first call, and kept until the program ends, so the reference returned
    // stays valid. Parsing and the report of a mistake both work from this one table.
    static const cli::Tool table = [] {
        cli::Tool t;
        t.name = "stackview";
        cli::Form form;
        // An option's name here is also the key by which read_options asks for its value; the two
        // spellings have to change together.
        form.arguments = {
            cli::option("--variant", "sn|n|counts",
                        "the variant of files renamed since the converter wrote them: sn (scaled,\n"
                        "F in %), n (F in %) or counts (F as the number of specimens)")
                .at_level(1),
            cli::option("--max-age", "AGE", "the maximum age typed for a scaled run: the view then gives ages in Ma")
                .at_level(1)
                .number(is_number),
            cli::option("--ages", "AGE_LIST",
                        "the converter's sample list that made the point files: each sample's age\n"
                        "is shown as the list holds it (checked against the files' Z)")
                .at_level(1),
            cli::option("--names", "STEMS",
                        "xyprep's stems.csv: each sample is shown by its own name (a combined file\n"
                        "needs --ages too, whose grid files name its samples)")
                .at_level(1),
            cli::option("--stats", "STATS.csv",
                        "xystats' file of the samples' statistics: a panel plots the means and\n"
                        "medians of X and Y against age and lists the values (rows matched by stem)")
                .at_level(1),
            cli::option("--grid", "\"XMAX YMAX DX DY\"",
                        "the gridder's settings, one argument: X and Y are shown as the centres of\n"
                        "their classes in the measurements' units")
                .at_level(1),
            cli::option("--x-name", "TEXT", "the title of the X axis: the measurement's name (\"Length X (mm)\")")
                .at_level(1),
            cli::option("--y-name", "TEXT", "the title of the Y axis").at_level(1),
            cli::option("--title", "TEXT", "the view's title (default: the files, the samples, the variant)")
                .at_level(1),
            cli::option("-o", "VIEW.html", "the new file; an existing file is never overwritten").one_needed_of(1),
            cli::option("--csv", "STACK.csv",
                        "in place of the view, the records as read, one row each: sample,name,\n"
                        "file,line,variant,z_text,x,y,z,f (what scripts/plot-points and\n"
                        "scripts/paraview-points.py draw); a new file as the view is")
                .one_needed_of(1),
            cli::positional("POINT_FILE",
                            "per-sample point files (*_XYZFsn.txt, *_XYZFn.txt, *_XYZF.txt) or a combined\n"
                            "one (ALL_XYZFsn.txt, ...); the name tells the variant\n"
                            "(a name with * or ? stands for the files of its folder that match it)")
                .one_or_more(),
        };
        // The form is copied into the table, so its arguments must be complete by now.
        t.forms = {form};
        t.about =
            "Writes one HTML file that shows the point files of a converter run: a 3-D view of the stack,\n"
            "one sample a layer, and a heat map of one sample's grid at a time. The file carries\n"
            "everything it needs; open it in any browser, offline, with a double click.\n";
        // The statuses are set in read_options and in main.cpp, not here; a change there has to be
        // repeated in this text.
        t.after =
            "Every record with F above 0 is a point; a sample is a run of records from the grid's first\n"
            "cell on. Records with a field of asterisks (a value too wide for its field) are left out and\n"
            "named here.\n"
            "\n"
            "Exit status: 0 the view is written; 1 nothing to draw, or VIEW.html exists or cannot be\n"
            "written, or the console cannot be written; 2 wrong arguments, or a file that is not a point\n"
            "file.\n";
        return t;
    }();
    return table;
}

}  // namespace

// Either the options come back complete, or nothing does and exit_status holds what the program is
// to return. The checks run in a fixed order and stop at the first that fails, so one mistake is
// reported at a time. Point file names are expanded last, when the other values have passed.
std::optional<ViewOptions> read_options(int argc, const char* const* argv, int& exit_status) {
    const std::optional<cli::CommandLine> line = cli::command_line_or_exit(tool(), argc, argv, exit_status);
    if (!line) return std::nullopt;
    // Sets the exit status and yields the empty result in one step, so that a check can end with
    // "return wrong(...)".
    auto wrong = [&](std::string_view why) {
        exit_status = cli::usage_mistake(tool(), why);
        return std::nullopt;
    };
    ViewOptions o;
    if (line->has("--variant")) {
        const std::string name = line->value("--variant");
        // Without --variant the field stays empty, and read_stack is called with no variant; a
        // name that is given but unknown is an error and does not fall back to that.
        o.variant = variant_named(name);
        if (!o.variant) return wrong("unknown variant " + shown_name(name) + " (sn, n or counts)");
    }
    // Texts shown on the page: a Windows command line gives them in its ANSI code page.
    o.page.title = rules::command_line_text(line->value("--title"));
    if (line->has("--max-age")) {
        const std::string text = line->value("--max-age");
        o.page.max_age = age_value(text);
        // "inf" and "nan" read as numbers, but no converter run has such a maximum age.
        if (!(*o.page.max_age > 0) || !std::isfinite(*o.page.max_age))
            return wrong("--max-age needs a finite age above 0, not " + shown_name(text));
    }
    // These stay plain paths: they are opened later, not shown as page text, so they skip the
    // conversion that the titles get. Main takes an empty one as an option not given.
    o.ages = line->value("--ages");
    o.names = line->value("--names");
    o.stats = line->value("--stats");
    if (line->has("--grid")) {
        const std::string text = line->value("--grid");
        // Only the form of the four numbers is checked here. Whether they fit the point files is
        // known once the records are read: class_axes then throws GridError, which main also turns
        // into status 2.
        o.grid = grid_settings(text);
        if (!o.grid) return wrong("--grid needs \"XMAX YMAX DX DY\", four numbers above 0, not " + shown_name(text));
    }
    // An empty name is kept as it is: class_axes then chooses the axis title itself.
    o.x_name = rules::command_line_text(line->value("--x-name"));
    o.y_name = rules::command_line_text(line->value("--y-name"));
    o.output = line->value("-o");
    o.csv = line->value("--csv");
    // The two sides are equal when both names are missing and also when both are given, so exactly
    // one passes. The code after this relies on it: an empty output means that the CSV file is
    // wanted. An empty text after -o counts as missing.
    if (o.output.empty() == o.csv.empty()) return wrong("give the new file with -o VIEW.html, or --csv STACK.csv");
    // A Windows device name would swallow the file there: refused on every system, so that a
    // view made here can be copied there under its name.
    if (const std::string problem = rules::device_name_problem(o.output.empty() ? o.csv : o.output); !problem.empty())
        return wrong(shown_name(problem));
    // Files keep the order of the arguments, and those of one pattern are sorted by name: "b.txt
    // a*.txt" puts b.txt before a1.txt and a2.txt. Duplicates stay, so a file named by two
    // arguments is listed twice.
    for (const std::string& pattern : line->positionals) {
        const std::vector<std::string> named = expand_pattern(pattern);
        // Only a pattern can come back empty. Stopping at the first one keeps a mistyped pattern
        // from yielding a view that lacks its files, even when other arguments did match.
        if (named.empty()) {
            std::cerr << "stackview: no file matches " << shown_name(pattern) << "\n";
            exit_status = 2;
            return std::nullopt;
        }
        o.files.insert(o.files.end(), named.begin(), named.end());
    }
    return o;
}

}  // namespace viewer
