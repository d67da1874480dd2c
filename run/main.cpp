// xyrun: from a table of measurements to the view in one command, through the kit's own programs.
#include <iostream>

#include "options.h"
#include "recordio/platform.h"
#include "recordio/platform_child.h"
#include "rules/ending_signals.h"
#include "rules/sha256.h"
#include "run_record.h"
#include "run_stages.h"

namespace {

// A recorded run, repeated when its tables are still the ones it was made from.
int run_again(const run::Again& again) {
    std::string why;
    const std::optional<run::RunRecord> record = run::read_record(again.record, why);
    if (!record) {
        std::cerr << "xyrun: " << again.record << ": " << why << "\n";
        return 1;
    }
    const std::optional<run::Options> options = run::recorded_options(record->arguments, again.folder, why);
    if (!options) {
        std::cerr << "xyrun: " << again.record << ": " << why << "\n";
        return 1;
    }
    const auto unchanged = [&](const std::string& table, const std::string& recorded) {
        const std::optional<std::string> now = rules::file_sha256_hex(table);
        if (!now) {
            std::cerr << "xyrun: " << table << " cannot be read: the run of " << again.record
                      << " is repeated only from the same table\n";
            return false;
        }
        if (*now != recorded) {
            std::cerr << "xyrun: " << table << " has changed since the run of " << again.record << " (SHA-256 "
                      << *now << ", recorded " << recorded << "): nothing was run\n";
            return false;
        }
        return true;
    };
    if (!unchanged(options->table, record->table_sha256)) return 1;
    if (!options->ages.empty() && !unchanged(options->ages, record->ages_sha256)) return 1;
    return run::run_stages(*options, again.record);
}

}  // namespace

int main(int argc, char** argv) {
    recordio::platform::show_utf8_on_console();  // tables' names of samples, as the characters they are
    int exit_status = 0;
    // The arguments in UTF-8 on every system: they are passed on to the programs and recorded.
    const std::vector<std::string> arguments = recordio::platform::own_arguments(argc, argv);
    std::vector<const char*> utf8_argv = {argc > 0 ? argv[0] : "xyrun"};
    for (const std::string& a : arguments) utf8_argv.push_back(a.c_str());
    const std::optional<run::CommandLine> line =
        run::read_command_line(static_cast<int>(utf8_argv.size()), utf8_argv.data(), exit_status);
    if (!line) return exit_status;
    rules::report_failed_writes_instead_of_dying();
    // An interrupt is passed on to the program running, which ends with its own report; the
    // run then stops with what the folder holds named.
    const rules::EndingSignalWatch watch;
    if (line->again) return run_again(*line->again);
    return run::run_stages(*line->run, "");
}
