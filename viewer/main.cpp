// stackview: writes the view of a stack of point files, one HTML file that any browser opens offline.
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <new>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "file_patterns.h"
#include "new_file.h"
#include "point_file.h"
#include "shown_text.h"
#include "stack_csv.h"
#include "stack_page.h"
#include "variant.h"

namespace {

constexpr std::string_view usage =
    "usage: stackview [--variant sn|n|counts] [--max-age AGE] [--title TEXT] -o VIEW.html POINT_FILE...\n"
    "       stackview [--variant sn|n|counts] --csv STACK.csv POINT_FILE...\n";

constexpr std::string_view help =
    "stackview [--variant sn|n|counts] [--max-age AGE] [--title TEXT] -o VIEW.html POINT_FILE...\n"
    "stackview [--variant sn|n|counts] --csv STACK.csv POINT_FILE...\n"
    "\n"
    "Writes one HTML file that shows the point files of a converter run: a 3-D view of the stack,\n"
    "one sample a layer, and a heat map of one sample's grid at a time. The file carries\n"
    "everything it needs; open it in any browser, offline, with a double click.\n"
    "\n"
    "  POINT_FILE     per-sample point files (*_XYZFsn.txt, *_XYZFn.txt, *_XYZF.txt) or a combined\n"
    "                 one (ALL_XYZFsn.txt, ...); the name tells the variant\n"
    "                 (a name with * or ? stands for the files of its folder that match it)\n"
    "  -o VIEW.html   the new file; an existing file is never overwritten\n"
    "  --csv STACK.csv  in place of the view, the records as read, one row each: sample,name,\n"
    "                 file,line,variant,z_text,x,y,z,f (what scripts/plot-points and\n"
    "                 scripts/paraview-points.py draw); a new file as the view is\n"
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
    "written, or the console cannot be written; 2 wrong arguments, or a file that is not a point\n"
    "file.\n";

int wrong(const std::string& why) {
    std::cerr << "stackview: " << why << "\n" << usage;
    return 2;
}

// The first few left-out records of each file, then how many in all.
void report_skipped(const viewer::Stack& stack) {
    std::map<std::string, int> per_file;
    for (const viewer::SkippedRecord& skipped : stack.skipped) {
        if (++per_file[skipped.file] > 3) continue;
        std::cerr << "stackview: " << viewer::shown_name(skipped.file) << " line " << skipped.line << " left out: " << skipped.fields
                  << (skipped.fields.size() == 1 ? " is" : " are") << " asterisks (a value too wide for its field)\n";
    }
    for (const auto& [file, count] : per_file)
        if (count > 3) std::cerr << "stackview: " << viewer::shown_name(file) << ": " << count << " records left out in all\n";
}

// The file this run wrote whole, for a report that comes after it.
std::string written;

// Standard output and error written whole, or the run's status says they were not.
int console_status(int status) {
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "stackview: standard output cannot be written"
                  << (written.empty() ? "" : "; " + viewer::shown_name(written) + " is written whole") << "\n";
        return status == 0 ? 1 : status;
    }
    std::cerr.flush();
    if (!std::cerr) return status == 0 ? 1 : status;
    return status;
}

int run(int argc, char** argv) {
    std::string output;
    std::string csv;
    std::optional<viewer::Variant> variant;
    viewer::PageOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "-h" || arg == "--help") {
            std::cout << help;
            return 0;
        } else if (arg == "-o" && has_value) {
            output = argv[++i];
        } else if (arg == "--csv" && has_value) {
            csv = argv[++i];
        } else if (arg == "--variant" && has_value) {
            variant = viewer::variant_named(argv[++i]);
            if (!variant) return wrong("unknown variant " + viewer::shown_name(argv[i]) + " (sn, n or counts)");
        } else if (arg == "--title" && has_value) {
            options.title = argv[++i];
        } else if (arg == "--max-age" && has_value) {
            const std::string_view text = argv[++i];
            double age = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), age);
            if (error != std::errc() || end != text.data() + text.size() || !(age > 0) || !std::isfinite(age))
                return wrong("--max-age needs an age above 0, not " + viewer::shown_name(text));
            options.max_age = age;
        } else if (arg.starts_with("-") && arg.size() > 1) {
            return wrong("unknown option or option without its value: " + viewer::shown_name(arg));
        } else {
            const std::vector<std::string> named = viewer::expand_pattern(argv[i]);
            if (named.empty()) {
                std::cerr << "stackview: no file matches " << viewer::shown_name(arg) << "\n";
                return 2;
            }
            files.insert(files.end(), named.begin(), named.end());
        }
    }
    if (output.empty() == csv.empty()) return wrong("give the new file with -o VIEW.html, or --csv STACK.csv");
    const std::string& target = output.empty() ? csv : output;
    if (const std::string problem = viewer::device_name_problem(target); !problem.empty())
        return wrong(viewer::shown_name(problem));
    if (files.empty()) return wrong("give the point files to show");

    viewer::Stack stack;
    try {
        stack = viewer::read_stack(files, variant);
    } catch (const viewer::PointFileError& error) {
        std::cerr << "stackview: " << error.what() << "\n";
        return 2;
    } catch (const std::bad_alloc&) {
        std::cerr << "stackview: out of memory while reading the point files (too many records for this "
                     "computer's memory); nothing was written\n";
        return 1;
    }
    report_skipped(stack);
    std::size_t records = 0, points = 0;
    for (const viewer::Sample& sample : stack.samples)
        for (const viewer::PointRecord& record : sample.records) {
            ++records;
            points += record.f > 0;
        }

    if (!csv.empty()) {
        // The records as read, also when none is left: the reader's answer, whatever it is.
        const std::string failure =
            viewer::write_new_file(csv, [&](std::ostream& out) { viewer::write_csv(out, stack); });
        if (!failure.empty()) {
            std::cerr << "stackview: " << viewer::shown_name(failure) << "\n";
            return 1;
        }
        written = csv;
        std::cout << viewer::shown_name(csv) << ": " << stack.samples.size() << " samples, " << records
                  << " records, " << stack.skipped.size() << " left out\n";
        return 0;
    }
    if (stack.samples.empty()) {
        std::cerr << "stackview: no record left to show\n";
        return 1;
    }
    if (options.title.empty()) options.title = viewer::default_title(files, stack);

    const std::string failure =
        viewer::write_new_file(output, [&](std::ostream& out) { viewer::write_page(out, stack, options); });
    if (!failure.empty()) {
        std::cerr << "stackview: " << viewer::shown_name(failure) << "\n";
        return 1;
    }
    written = output;
    std::cout << viewer::shown_name(output) << ": " << stack.samples.size() << " samples, " << points << " points\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // Past a file size limit (ulimit -f) a write then fails, and the failure is reported, where
    // the signal would end the run with no word.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    int status = 1;
    try {
        status = run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "stackview: out of memory; nothing was written\n";
    }
    return console_status(status);
}
