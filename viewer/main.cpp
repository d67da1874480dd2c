// stackview: writes the view of a stack of point files, one HTML file that any browser opens offline.
#include <iostream>
#include <new>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "file_patterns.h"
#include "rules/new_file.h"
#include "options.h"
#include "point_file.h"
#include "recordio/platform.h"
#include "sample_lists.h"
#include "rules/ending_signals.h"
#include "shown_text.h"
#include "stack_csv.h"
#include "stack_page.h"
#include "variant.h"

namespace {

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
        // A run that failed has said so already (the help not shown among them).
        if (status != 0) return status;
        std::cerr << "stackview: standard output cannot be written"
                  << (written.empty() ? "" : "; " + viewer::shown_name(written) + " is written whole") << "\n";
        return 1;
    }
    std::cerr.flush();
    if (!std::cerr) return status == 0 ? 1 : status;
    return status;
}

int run(int argc, char** argv) {
    int exit_status = 0;
    std::optional<viewer::ViewOptions> command = viewer::read_options(argc, argv, exit_status);
    if (!command) return exit_status;
    const std::string& output = command->output;
    const std::string& csv = command->csv;
    const std::vector<std::string>& files = command->files;
    viewer::PageOptions& options = command->page;
    const std::optional<viewer::Variant>& variant = command->variant;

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
    viewer::ClassAxes axes;
    try {
        std::vector<std::string> stems;
        if (!command->ages.empty())
            stems = viewer::give_ages(stack, viewer::read_age_list(command->ages), command->ages, options.max_age);
        if (!command->names.empty())
            viewer::give_names(stack, viewer::read_stem_table(command->names), command->names,
                               command->ages.empty() ? nullptr : &stems);
        if (!command->stats.empty()) {
            // Without the list, a per-sample file's stem is the sample's.
            if (command->ages.empty())
                for (const viewer::Sample& sample : stack.samples) stems.push_back(sample.name);
            options.stats = viewer::read_stats_table(command->stats, stems);
        }
        axes = viewer::class_axes(stack, command->grid, command->x_name, command->y_name);
    } catch (const std::runtime_error& error) {
        std::cerr << "stackview: " << error.what() << "\n";
        return 2;
    }
    std::size_t records = 0, points = 0;
    for (const viewer::Sample& sample : stack.samples)
        for (const viewer::PointRecord& record : sample.records) {
            ++records;
            points += record.f > 0;
        }

    if (!csv.empty()) {
        // The records as read, also when none is left: the reader's answer, whatever it is.
        const std::string failure =
            rules::write_new_file(csv, [&](std::ostream& out) { viewer::write_csv(out, stack, options.max_age, axes); });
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
        rules::write_new_file(output, [&](std::ostream& out) { viewer::write_page(out, stack, options, axes); });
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
    rules::report_failed_writes_instead_of_dying();
    // Names of point files and samples shown as the characters they are.
    recordio::platform::show_utf8_on_console();
    int status = 1;
    try {
        status = run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "stackview: out of memory; nothing was written\n";
    }
    return console_status(status);
}
