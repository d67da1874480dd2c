// xystats: the numbers of each sample of a gridder sample list, from its pairs as xybinner reads them.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "age_list.h"
#include "cli/command_line.h"
#include "list_scan.h"
#include "name_table.h"
#include "recordio/platform.h"
#include "rules/ending_signals.h"
#include "rules/new_file.h"
#include "rules/sample_names.h"
#include "sample_statistics.h"
#include "stats_file.h"

namespace {

namespace fs = std::filesystem;

// The table serves the parsing in main and the usage messages in run. run looks values up by the
// same spellings ("-o", "--names", "--ages"), so an option renamed here must be renamed there too.
cli::Tool command_line_table() {
    cli::Tool tool;
    tool.name = "xystats";
    cli::Form form;
    form.arguments = {
        cli::positional("LIST", "the gridder sample list (xybinner uses its first 20 characters)"),
        cli::option("--ages", "AGE_LIST", "the converter's sample list: each sample's age as the converters read it")
            .at_level(1),
        cli::option("--names", "STEMS",
                    "the stem table (stems.csv) that gives each stem its sample's name and age; by\n"
                    "default the stems.csv beside LIST, when there is one")
            .at_level(1),
        cli::option("-o", "STATS.csv", "the new file; an existing file is never overwritten"),
    };
    tool.forms = {form};
    tool.about =
        "Reads a gridder sample list and every sample data file that it names exactly as xybinner\n"
        "does, and writes one CSV row per sample: n, and for X and for Y the mean, sd, se, least,\n"
        "quartiles, median, largest, skewness and kurtosis, then Pearson's r of X and Y. The values\n"
        "are taken as typed, each the nearest double to its text (xybinner keeps single precision).\n"
        "Run it in the folder of the data, as xybinner.\n";
    tool.after =
        "sd and se divide by n - 1; the quartiles interpolate linearly between the ordered values\n"
        "(R's default, a spreadsheet's QUARTILE.INC); skewness and kurtosis are a spreadsheet's SKEW\n"
        "and KURT (adjusted, kurtosis as an excess over 3). A statistic that needs more pairs than a\n"
        "sample has (sd 2, skewness 3, kurtosis 4), or values that are not all equal, is left empty\n"
        "and the sample named. Numbers have 17 significant digits and a decimal point; names are\n"
        "UTF-8.\n"
        "\n"
        "The pairs are those that xybinner counts: an empty value takes the previous pair's value,\n"
        "a third value on a line is dropped, a pair may run over two lines, and one value left at the\n"
        "end of a file is not counted; each of these is named. A sample that xybinner cannot read to\n"
        "its end (a word or a header line, a file that is missing, the same stem twice) gets a row\n"
        "with its names and no numbers.\n"
        "\n"
        "Memory: 16 bytes per pair of the largest sample (the quartiles need its values at once)\n"
        "and one row per sample.\n"
        "\n"
        "Exit status: 0 every sample has its row of numbers; 1 a sample could not be read, or the\n"
        "file could not be written; 2 the arguments are wrong, or LIST, AGE_LIST or STEMS cannot\n"
        "be read.\n";
    return tool;
}

// Only a count of exactly 1 takes the singular, so an empty list gives "0 samples".
std::string plural(std::int64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The lines at which a finding occurs, as the console names them.
std::string where(const scanner::Tally& tally) {
    // The tally must hold at least one finding, since front() of an empty vector is undefined.
    // Callers test count > 0 first, and Tally::add keeps the place of the first finding, so the
    // two go together.
    const scanner::Place& first = tally.first.front();
    std::string text(tally.count > 1 ? "first at line " : "at line ");
    text += std::to_string(first.first_line);
    if (first.last_line != first.first_line) text.append(1, '-').append(std::to_string(first.last_line));
    return text;
}

// What the reading of a sample took otherwise than a plain pair per line.
std::vector<std::string> reading_notes(const scanner::SampleScan& s) {
    using scanner::Finding;
    // Words that are not numbers get no note here, because run refuses such a sample before asking
    // for notes. Pairs outside a grid or on a class edge are left out too: run passes neither grid
    // nor edges to the scan.
    std::vector<std::string> notes;
    if (const auto& t = s[Finding::empty_value]; t.count > 0)
        notes.push_back(plural(t.count, "pair has", "pairs have") + " an empty value, which takes the previous pair's (" +
                        where(t) + ")");
    if (const auto& t = s[Finding::extra_values]; t.count > 0)
        notes.push_back(plural(t.count, "line holds", "lines hold") +
                        " more than two values; the rest of the line is dropped (" + where(t) + ")");
    if (const auto& t = s[Finding::split_pair]; t.count > 0)
        notes.push_back(plural(t.count, "pair runs", "pairs run") + " over two lines (" + where(t) + ")");
    // The text can say "one" without looking at the count: scan_sample adds this finding only at
    // the end of the file and returns at once.
    if (const auto& t = s[Finding::lone_value]; t.count > 0)
        notes.push_back("one value is left at the end of the file, not counted (" + where(t) + ")");
    return notes;
}

// Why statistics of the row are empty.
std::vector<std::string> empty_notes(const stats::SampleStatistics& s) {
    std::vector<std::string> notes;
    // Returns before the loop below, which would otherwise take the empty mean of a sample without
    // pairs for a value beyond the doubles' range.
    if (s.n == 0) return {"no pair: no statistics"};
    if (s.n == 1) notes.push_back("1 pair: no sd, se, skewness, kurtosis or r_xy (2, 3 and 4 pairs needed)");
    if (s.n == 2) notes.push_back("2 pairs: no skewness or kurtosis (3 and 4 pairs needed)");
    if (s.n == 3) notes.push_back("3 pairs: no kurtosis (4 pairs needed)");
    // The pairs hold pointers, so that both columns go through the same tests without copying
    // their statistics.
    for (const auto& [name, v] : {std::pair{"X", &s.x}, std::pair{"Y", &s.y}}) {
        // An empty sd does not compare equal to 0.0, so this catches only a computed sd of zero.
        // With 2 pairs the note names r_xy alone, because the note on 2 pairs has already covered
        // skewness and kurtosis.
        if (s.n >= 2 && v->sd == 0.0) {
            notes.push_back(std::string("every ") + name + " value is the same: no " +
                            (s.n >= 3 ? "skewness, kurtosis or r_xy" : "r_xy"));
        }
        // sd and se are tested only from 2 pairs on; with 1 pair they are empty by rule and
        // already named above. The other statistics here need just one pair, so an empty one means
        // that the arithmetic left the range.
        const bool some_empty = !v->mean || (s.n >= 2 && (!v->sd || !v->se)) || !v->q1 || !v->median || !v->q3;
        if (some_empty) notes.push_back(std::string(name) + " values beyond the doubles' range: those statistics left empty");
    }
    return notes;
}

// Settles the arguments and reads both side tables before the scan, keeps every row in memory
// while samples are scanned, and writes the output file last. Returns 2 for arguments or tables
// that cannot be used, 1 for a refused sample or a failed write, otherwise 0.
int run(const cli::CommandLine& line, const cli::Tool& tool) {
    const std::string list = line.positionals[0];
    const std::string output = line.value("-o");
    if (output.empty()) return cli::usage_mistake(tool, "-o STATS.csv is needed: the file to write");
    if (std::string why = rules::device_name_problem(output); !why.empty()) return cli::usage_mistake(tool, why);
    std::error_code ec;
    // symlink_status does not follow a link, so a link whose target is gone still counts as an
    // existing name. A failed lookup does not count as existing, and the run goes on to the write.
    if (fs::exists(fs::symlink_status(output, ec))) {
        std::cerr << "xystats: " << output << " exists; give a new name (nothing is overwritten)\n";
        return 2;
    }

    stats::NameTable names;
    std::string names_path = line.value("--names");
    // A table named with --names must be readable, whereas the default is taken only if it is
    // there. Once found, though, a default table with an error ends the run just the same.
    if (names_path.empty()) {
        const fs::path beside = fs::path(list).parent_path() / "stems.csv";
        if (fs::is_regular_file(beside, ec)) names_path = beside.string();
    }
    if (!names_path.empty()) {
        names = stats::read_name_table(names_path);
        if (!names.error.empty()) {
            std::cerr << "xystats: " << names_path << ": " << names.error << "\n";
            return 2;
        }
    }
    stats::AgeList ages;
    const std::string age_path = line.value("--ages");
    if (!age_path.empty()) {
        ages = stats::read_age_list(age_path);
        if (!ages.error.empty()) {
            std::cerr << "xystats: " << age_path << ": " << ages.error << "\n";
            return 2;
        }
    }

    std::vector<std::string> rows;
    int status = 0;
    // The pairs of the sample being scanned: the sink below fills both, and the record callback
    // uses and empties them. This relies on a sample's pairs arriving before its callback.
    std::vector<double> xs, ys;
    const scanner::PairSink typed = [&](const scanner::TypedPair& p) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    };
    const scanner::ListScan scan = scanner::scan_list(
        list, std::nullopt, nullptr,
        [&](const scanner::RecordScan& r) {
            // The stem is the key into both tables. A record shorter than the stem length simply
            // gives a shorter stem.
            const std::string stem = r.record.substr(0, rules::stem_length);
            const auto named = names.by_stem.find(stem);
            const std::string sample = named != names.by_stem.end() ? named->second.sample : std::string();
            std::string age = named != names.by_stem.end() ? named->second.age : std::string();
            // An age from the converter's list replaces the one from the stem table, which stays
            // only for stems that the list lacks.
            if (const auto aged = ages.by_stem.find(stem); aged != ages.by_stem.end()) age = aged->second;

            std::cout << "line " << r.line << " " << stem << (sample.empty() ? "" : " (" + sample + ")") << ": ";
            std::string refused;
            // The order matters: the first reason that applies is the one reported, and r.sample
            // is tested for presence before the next branch looks into it.
            if (r.has(scanner::RecordFinding::same_stem)) {
                refused = "the same sample file as line " + std::to_string(r.same_stem_as) +
                          ", whose grid file xybinner has made by then: it stops here";
            } else if (r.has(scanner::RecordFinding::not_a_file)) {
                refused = r.input + " is not a file but a device or a FIFO";
            } else if (!r.sample) {
                refused = r.input + " cannot be opened: " + r.open_message;
            } else if (!r.sample->stopped.empty()) {
                // scan_sample records a place for a word but none for another failure, which ends
                // the scan. Without a place the text falls back to "there".
                const scanner::Tally& word = (*r.sample)[scanner::Finding::not_a_number];
                refused = "xybinner stops reading " + r.input + " " +
                          (word.count > 0 ? where(word) : std::string("there")) + ": " + r.sample->stopped;
            }
            // A refused sample still gets its row, with a null pointer in place of statistics, and
            // the scan goes on to the next. The status stays 1 whatever follows.
            if (!refused.empty()) {
                std::cout << "no statistics: " << refused << "\n";
                rows.push_back(stats::stats_row(sample, stem, age, nullptr));
                status = 1;
            } else {
                const stats::SampleStatistics s = stats::sample_statistics(xs, ys);
                std::cout << "n = " << s.n << "\n";
                for (const std::string& note : reading_notes(*r.sample)) std::cout << "  " << note << "\n";
                for (const std::string& note : empty_notes(s)) std::cout << "  " << note << "\n";
                rows.push_back(stats::stats_row(sample, stem, age, &s));
            }
            // Done for refused samples too: a file with a word in it hands over its other pairs,
            // and left here they would be counted in the next sample's n.
            xs.clear(), ys.clear();
            // clear() alone keeps the capacity; this asks for the memory back, so that a large
            // sample's buffers need not stay for the rest of the list.
            xs.shrink_to_fit(), ys.shrink_to_fit();
        },
        &typed);
    // The rows gathered so far are dropped, so a list that fails partway leaves no output file,
    // although its earlier samples were already shown on the console.
    if (!scan.error.empty()) {
        std::cerr << "xystats: " << list << ": " << scan.error << "\n";
        return 2;
    }
    const std::string failure = rules::write_new_file(output, [&](std::ostream& out) {
        out << stats::stats_header << "\n";
        for (const std::string& row : rows) out << row << "\n";
    });
    if (!failure.empty()) {
        std::cerr << "xystats: " << failure << "\n";
        return 1;
    }
    std::cout << output << ": " << plural(static_cast<std::int64_t>(rows.size()), "sample", "samples") << "\n";
    // Flushing first brings out a failure that buffered text would hide from the test below. The
    // CSV is complete by then, which is why the message says so.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "xystats: standard output cannot be written; " << output << " is written whole\n";
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // The samples' names shown as the characters they are.
    recordio::platform::show_utf8_on_console();
    rules::report_failed_writes_instead_of_dying();
    const cli::Tool tool = command_line_table();
    int exit_status = 0;
    // When no command line comes back, the call has settled the exit status through its last
    // argument.
    const std::optional<cli::CommandLine> line = cli::command_line_or_exit(tool, argc, argv, exit_status);
    if (!line) return exit_status;
    try {
        return run(*line, tool);
    } catch (const std::bad_alloc&) {
        // The 16 bytes are one double of 8 bytes each for X and Y. run opens its output only after
        // the scan, so running out of memory while samples are read leaves no file.
        std::cerr << "xystats: out of memory (the largest sample needs 16 bytes per pair); nothing was written\n";
        return 1;
    }
}
