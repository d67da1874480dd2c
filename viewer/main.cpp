// stackview: writes the view of a stack of point files, one HTML file that any browser opens offline.
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "file_patterns.h"
#include "new_file.h"
#include "options.h"
#include "point_file.h"
#include "stack_page.h"
#include "variant.h"

namespace {

// The first few left-out records of each file, then how many in all.
void report_skipped(const viewer::Stack& stack) {
    std::map<std::string, int> per_file;
    for (const viewer::SkippedRecord& skipped : stack.skipped) {
        if (++per_file[skipped.file] > 3) continue;
        std::cerr << "stackview: " << skipped.file << " line " << skipped.line << " left out: " << skipped.fields
                  << (skipped.fields.size() == 1 ? " is" : " are") << " asterisks (a value too wide for its field)\n";
    }
    for (const auto& [file, count] : per_file)
        if (count > 3) std::cerr << "stackview: " << file << ": " << count << " records left out in all\n";
}

}  // namespace

int main(int argc, char** argv) {
    int exit_status = 0;
    std::optional<viewer::ViewOptions> command = viewer::read_options(argc, argv, exit_status);
    if (!command) return exit_status;
    const std::string& output = command->output;
    const std::vector<std::string>& files = command->files;
    viewer::PageOptions& options = command->page;
    const std::optional<viewer::Variant>& variant = command->variant;

    viewer::Stack stack;
    try {
        stack = viewer::read_stack(files, variant);
    } catch (const viewer::PointFileError& error) {
        std::cerr << "stackview: " << error.what() << "\n";
        return 2;
    }
    report_skipped(stack);
    if (stack.samples.empty()) {
        std::cerr << "stackview: no record left to show\n";
        return 1;
    }
    if (options.title.empty()) options.title = viewer::default_title(files, stack);

    const std::string failure =
        viewer::write_new_file(output, [&](std::ostream& out) { viewer::write_page(out, stack, options); });
    if (!failure.empty()) {
        std::cerr << "stackview: " << failure << "\n";
        return 1;
    }
    std::size_t points = 0;
    for (const viewer::Sample& sample : stack.samples)
        for (const viewer::PointRecord& record : sample.records) points += record.f > 0;
    std::cout << output << ": " << stack.samples.size() << " samples, " << points << " points\n";
    return 0;
}
