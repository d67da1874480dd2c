// stackview: writes the view of a stack of point files, one HTML file that any browser opens offline.
#include <charconv>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "file_patterns.h"
#include "new_file.h"
#include "point_file.h"
#include "stack_page.h"
#include "variant.h"

namespace {

constexpr std::string_view usage =
    "usage: stackview [--variant sn|n|counts] [--max-age AGE] [--title TEXT] -o VIEW.html POINT_FILE...\n";

constexpr std::string_view help =
    "stackview [--variant sn|n|counts] [--max-age AGE] [--title TEXT] -o VIEW.html POINT_FILE...\n"
    "\n"
    "Writes one HTML file that shows the point files of a converter run: a 3-D view of the stack,\n"
    "one sample a layer, and a heat map of one sample's grid at a time. The file carries\n"
    "everything it needs; open it in any browser, offline, with a double click.\n"
    "\n"
    "  POINT_FILE     per-sample point files (*_XYZFsn.txt, *_XYZFn.txt, *_XYZF.txt) or a combined\n"
    "                 one (ALL_XYZFsn.txt, ...); the name tells the variant\n"
    "                 (a name with * or ? stands for the files of its folder that match it)\n"
    "  -o VIEW.html   the new file; an existing file is never overwritten\n"
    "  --variant V    the variant of files renamed since the converter wrote them: sn (scaled,\n"
    "                 F in %), n (F in %) or counts (F as the number of specimens)\n"
    "  --max-age AGE  the maximum age typed for a scaled run: the view then gives ages in Ma\n"
    "  --title TEXT   the view's title (default: the files, the samples, the variant)\n"
    "\n"
    "Every record with F above 0 is a point; a sample is a run of records from the grid's first\n"
    "cell on. Records with a field of asterisks (a value too wide for its field) are left out and\n"
    "named here.\n"
    "\n"
    "Exit status: 0 the view is written; 1 nothing to draw, or VIEW.html exists or cannot be\n"
    "written; 2 wrong arguments, or a file that is not a point file.\n";

// Returns the exit status, so that main can end with "return wrong(...)". The message goes to the
// error stream, which leaves standard output to the help and the final summary.
int wrong(const std::string& why) {
    std::cerr << "stackview: " << why << "\n" << usage;
    return 2;
}

// The first few left-out records of each file, then how many in all.
void report_skipped(const viewer::Stack& stack) {
    std::map<std::string, int> per_file;
    for (const viewer::SkippedRecord& skipped : stack.skipped) {
        // The count goes up before the test, so it covers the records that are not printed as
        // well. With five left out in one file, three get a line and the loop below adds "5
        // records left out in all"; with three, the total is not repeated.
        if (++per_file[skipped.file] > 3) continue;
        // A single field name is one character long, so a longer text such as "Z and F" takes the
        // plural.
        std::cerr << "stackview: " << skipped.file << " line " << skipped.line << " left out: " << skipped.fields
                  << (skipped.fields.size() == 1 ? " is" : " are") << " asterisks (a value too wide for its field)\n";
    }
    for (const auto& [file, count] : per_file)
        if (count > 3) std::cerr << "stackview: " << file << ": " << count << " records left out in all\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string output;
    std::optional<viewer::Variant> variant;
    viewer::PageOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that stands last has no value; it then matches none of the branches that need
        // one and ends as an unknown option below.
        const bool has_value = i + 1 < argc;
        if (arg == "-h" || arg == "--help") {
            std::cout << help;
            return 0;
        } else if (arg == "-o" && has_value) {
            output = argv[++i];
        } else if (arg == "--variant" && has_value) {
            // The increment consumes the value, so the loop does not see it again as an argument
            // of its own.
            variant = viewer::variant_named(argv[++i]);
            if (!variant) return wrong(std::string("unknown variant ") + argv[i] + " (sn, n or counts)");
        } else if (arg == "--title" && has_value) {
            options.title = argv[++i];
        } else if (arg == "--max-age" && has_value) {
            const std::string_view text = argv[++i];
            double age = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), age);
            // The whole text must be used up: "12abc" parses as 12 but stops before the end and is
            // refused. The negated comparison also refuses NaN, which "age <= 0" would let
            // through.
            if (error != std::errc() || end != text.data() + text.size() || !(age > 0))
                return wrong("--max-age needs an age above 0, not " + std::string(text));
            options.max_age = age;
        } else if (arg.starts_with("-") && arg.size() > 1) {
            // A lone "-" does not get here because of the length test; it is treated as a file
            // name.
            return wrong("unknown option or option without its value: " + std::string(arg));
        } else {
            // Each argument is expanded by itself, so files keep the order of the arguments and
            // are sorted only within one pattern. A file named by two arguments is read twice and
            // gives its samples twice.
            const std::vector<std::string> named = viewer::expand_pattern(argv[i]);
            if (named.empty()) {
                std::cerr << "stackview: no file matches " << arg << "\n";
                return 2;
            }
            files.insert(files.end(), named.begin(), named.end());
        }
    }
    // Checked after the loop, since options and files may come in any order.
    if (output.empty()) return wrong("give the new file with -o VIEW.html");
    if (files.empty()) return wrong("give the point files to show");

    viewer::Stack stack;
    // A file that cannot be opened, a malformed record, or names that do not settle on one variant
    // all arrive here as PointFileError and give status 2.
    try {
        stack = viewer::read_stack(files, variant);
    } catch (const viewer::PointFileError& error) {
        std::cerr << "stackview: " << error.what() << "\n";
        return 2;
    }
    // Reported before the test for an empty stack, so that a run whose records were all left out
    // still tells why there is nothing to show.
    report_skipped(stack);
    if (stack.samples.empty()) {
        std::cerr << "stackview: no record left to show\n";
        return 1;
    }
    // The default title names the number of samples and the variant, so it can only be made once
    // the files are read. An empty --title text gets the default too.
    if (options.title.empty()) options.title = viewer::default_title(files, stack);

    // The page is produced inside the callback, straight into the stream of the temporary file.
    // The captured references stay valid because the callback is used only during this call.
    const std::string failure =
        viewer::write_new_file(output, [&](std::ostream& out) { viewer::write_page(out, stack, options); });
    if (!failure.empty()) {
        std::cerr << "stackview: " << failure << "\n";
        return 1;
    }
    // Counts what the page draws as points: the comparison adds 1 for F above 0 and 0 otherwise.
    // Records with F = 0 stay in the samples and are written to the page's data.
    std::size_t points = 0;
    for (const viewer::Sample& sample : stack.samples)
        for (const viewer::PointRecord& record : sample.records) points += record.f > 0;
    std::cout << output << ": " << stack.samples.size() << " samples, " << points << " points\n";
    return 0;
}
