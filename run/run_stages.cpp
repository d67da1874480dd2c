// The stages of a run: prepare, check, grid, check the ages, convert, view, record; the first failure ends it.
#include "run_stages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <system_error>
#include <vector>

#include "converter/build_table.h"
#include "grid_advice.h"
#include "grid_extent.h"
#include "kit_program.h"
#include "list_scan.h"
#include "recordio/fixed_field.h"
#include "recordio/value_text.h"
#include "rules/decimal_text.h"
#include "rules/ending_signals.h"
#include "rules/new_file.h"
#include "rules/point_file_names.h"
#include "rules/sha256.h"
#include "rules/typed_number.h"
#include "run_record.h"

namespace run {

namespace {

namespace fs = std::filesystem;

constexpr const char* grid_list = "grid_list.txt";
constexpr const char* age_list = "age_list.txt";
constexpr const char* view_name = "view.html";
constexpr const char* stats_name = "stats.csv";
// The characters of point file names that a command line of stackview takes, with room to spare.
constexpr std::size_t command_line_room = 24000;
// The reply to the closing pause that lets the program go on to its end.
constexpr const char* pause_reply = "go";

// What the run has come to, for the messages: the folder as given, and what it holds so far.
struct Progress {
    std::string folder;
    std::string holds;  // "" until the folder exists
};

void stage_line(std::string_view stage, std::string_view text) {
    std::string name(stage);
    name.resize(std::max<std::size_t>(name.size(), 8), ' ');
    std::cout << name << " " << text << std::endl;
}

// The stage's failure: what went wrong, the program's last lines, and what the folder holds.
int failed(std::string_view stage, const Progress& progress, const std::string& why, const ProgramRun* program = nullptr) {
    std::cout.flush();
    if (program != nullptr) {
        for (const std::string& line : program->last_lines) std::cerr << "  " << line << "\n";
    }
    std::cerr << "xyrun: " << stage << ": " << why << "\n";
    if (progress.holds.empty()) {
        std::cerr << "xyrun: nothing of this run is on disk\n";
    } else {
        std::cerr << "xyrun: " << progress.folder << " holds " << progress.holds << "; no run record was written\n";
    }
    return 1;
}

// Between stages: an ending caught while the last one ran stops the run here.
bool stopped(std::string_view stage, const Progress& progress, int& status) {
    const int sig = rules::EndingSignalWatch::caught();
    if (sig == 0) return false;
    status = failed(stage, progress, "stopped by " + rules::EndingSignalWatch::described(sig));
    return true;
}

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// A value of made_by.txt ("table SHA-256: ..."), or "".
std::string made_by_value(std::string_view key) {
    std::ifstream in("made_by.txt", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with(key)) return line.substr(key.size());
    }
    return {};
}

// The converter's sample list as the converter reads its records: the age field (columns 1-6)
// and the grid file's name field (columns 8-31).
struct AgeRecord {
    std::string age_field;
    recordio::FixedField<24> grid_name;
};

std::vector<AgeRecord> read_age_list() {
    std::vector<AgeRecord> records;
    std::ifstream in(age_list, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line.resize(std::max<std::size_t>(line.size(), 31), ' ');
        records.push_back({line.substr(0, 6), recordio::FixedField<24>(std::string_view(line).substr(7, 24))});
    }
    return records;
}

// A file's name from its field: the trailing blanks removed, as the programs open it.
std::string name_of(std::string_view field) { return std::string(field.substr(0, field.find_last_not_of(' ') + 1)); }

// The files of the folder (not the record), sorted, with their digests.
bool digest_files(std::vector<std::pair<std::string, std::string>>& files, std::string& why) {
    std::error_code ec;
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(".", ec)) {
        if (e.is_regular_file() && e.path().filename() != record_name) names.push_back(e.path().filename().string());
    }
    if (ec) return why = "the folder cannot be listed: " + ec.message(), false;
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        const auto digest = rules::file_sha256_hex(n);
        if (!digest) return why = n + " cannot be read", false;
        files.emplace_back(n, *digest);
    }
    return true;
}

std::string typed_lines(const std::vector<std::string>& answers) {
    std::string text;
    for (const std::string& a : answers) text += a + "\n";
    return text;
}

}  // namespace

int run_stages(const Options& o, const std::string& again) {
    Progress progress{o.folder, ""};
    int status = 0;
    const converter::ConverterBuild* build = nullptr;
    for (const converter::ConverterBuild& b : converter::delivered_builds())
        if (b.program == o.build) build = &b;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(o.folder, ec))) {
        return failed("prepare", progress, o.folder + " exists already: xyrun makes a new folder for every run");
    }
    const fs::path start = fs::current_path(ec);

    // Prepare: xyprep makes the folder.
    std::vector<std::string> prep_args = {o.table, o.folder, "--sample", o.sample, "--x", o.x, "--y", o.y};
    if (!o.age.empty()) prep_args.insert(prep_args.end(), {"--age", o.age});
    if (!o.ages.empty()) prep_args.insert(prep_args.end(), {"--ages", o.ages});
    if (!o.delimiter.empty()) prep_args.insert(prep_args.end(), {"--delimiter", o.delimiter});
    if (!o.dx.empty()) prep_args.insert(prep_args.end(), {"--dx", o.dx, "--dy", o.dy});
    const ProgramRun prepared = run_kit_program("xyprep", prep_args, "");
    if (fs::is_directory(o.folder, ec)) progress.holds = "what xyprep left";
    if (stopped("prepare", progress, status)) return status;
    if (!prepared.ended_well()) return failed("prepare", progress, prepared.how_it_ended(), &prepared);
    progress.holds = "the prepared files (xyprep's)";
    std::string summary;
    for (const std::string& line : prepared.last_lines)
        if (line.find(" sample file") != std::string::npos && line.find(" in ") != std::string::npos) summary = line;
    stage_line("prepare", "xyprep: " + summary);

    // Every other stage runs in the folder, as the programs are run by hand.
    fs::current_path(o.folder, ec);
    if (ec) return failed("check", progress, "cannot go into " + o.folder + ": " + ec.message());

    // The largest X and Y as xybinner reads the sample files, and the grid of the build for them.
    float x_max = 0, y_max = 0;
    std::int64_t samples = 0;
    const scanner::ListScan scanned = scanner::scan_list(grid_list, std::nullopt, nullptr, [&](const scanner::RecordScan& r) {
        if (r.sample && !r.sample->x.empty()) x_max = std::max(x_max, r.sample->x.max), y_max = std::max(y_max, r.sample->y.max);
    });
    samples = scanned.records;
    if (!scanned.error.empty()) return failed("check", progress, std::string(grid_list) + ": " + scanned.error);
    if (samples == 0) {
        return failed("check", progress, "xyprep wrote no sample file: every row of the table was left out (its lines above say why)",
                      &prepared);
    }
    std::string xmax, ymax, dx, dy;
    if (!o.dx.empty()) {
        xmax = rules::decimal_times(o.dx, build->nx());
        ymax = rules::decimal_times(o.dy, build->ny());
        if (xmax.empty() || ymax.empty()) return failed("check", progress, "--dx and --dy must be plain decimal numbers");
        dx = o.dx, dy = o.dy;
    } else {
        std::string short_axis;
        const auto grid = prep::advised_grid(x_max, y_max, build->dx(), build->dy(), build->nx(), build->ny(), short_axis);
        if (!grid) return failed("check", progress, "no grid of xybinner counts " + short_axis + " in " + o.build + "'s classes");
        // As xyprep's advice writes them.
        xmax = rules::shortest_text(grid->xmax), ymax = rules::shortest_text(grid->ymax);
        dx = rules::shortest_text(grid->dx), dy = rules::shortest_text(grid->dy);
    }
    for (std::string* t : {&xmax, &ymax, &dx, &dy}) *t = rules::with_decimal_point(*t);
    // The four answers must give the build's classes as xybinner derives them.
    std::string refused;
    const auto extent = scanner::GridExtent::classes(*rules::typed_number(xmax), *rules::typed_number(ymax),
                                                     *rules::typed_number(dx), *rules::typed_number(dy), refused);
    if (!extent || extent->nx() != build->nx() || extent->ny() != build->ny()) {
        return failed("check", progress, "XMAX " + xmax + " YMAX " + ymax + " DX " + dx + " DY " + dy + " do not give " +
                                             o.build + "'s " + std::to_string(build->nx()) + " x " +
                                             std::to_string(build->ny()) + " classes");
    }
    const ProgramRun checked = run_kit_program("xyscan", {grid_list, xmax, ymax, dx, dy}, "");
    if (stopped("check", progress, status)) return status;
    if (!checked.ended_well()) {
        return failed("check", progress, checked.how_it_ended() + ": not every pair would be counted as its line gives it; nothing was gridded", &checked);
    }
    stage_line("check", "xyscan: every pair inside " + std::to_string(build->nx()) + " x " + std::to_string(build->ny()) +
                            " classes: XMAX " + xmax + " YMAX " + ymax + " DX " + dx + " DY " + dy);

    // The maximum age, before any program is started with it.
    const std::vector<AgeRecord> ages = read_age_list();
    std::string zmax = o.max_age;
    if (zmax.empty()) {
        float largest = 0;
        for (const AgeRecord& a : ages) {
            const std::string field = trimmed(a.age_field);
            const auto v = recordio::real_value(field);
            if (v && *v > largest) largest = *v, zmax = field;
        }
        if (zmax.empty() && o.scaling == 1) {
            return failed("check", progress, "every age is 0: scaling option 1 divides the ages by the maximum age; give --max-age");
        }
        if (zmax.empty()) zmax = "1";
    }
    zmax = rules::with_decimal_point(zmax);

    // Grid: xybinner's dialogue answered, converter output chosen.
    RunRecord record;
    record.arguments = o.arguments;
    record.again = again;
    const std::vector<std::string> grid_answers = {xmax + " " + ymax, dx + " " + dy, grid_list, "1", pause_reply};
    const ProgramRun gridded = run_kit_program("xybinner", {}, typed_lines(grid_answers));
    progress.holds = "the prepared files and the grid files that xybinner wrote";
    if (stopped("grid", progress, status)) return status;
    const std::string gridded_line = " " + std::to_string(samples) + " files gridded";
    if (!gridded.ended_well() || gridded.line_starting(gridded_line) != gridded_line) {
        return failed("grid", progress, gridded.how_it_ended() + ", not with \"" + gridded_line.substr(1) + "\"", &gridded);
    }
    record.parts.push_back({"xybinner", grid_answers, {}});
    stage_line("grid", "xybinner:" + gridded_line);

    // The converter's list, checked with the grid files now there.
    const ProgramRun ages_checked = run_kit_program("xyscan", {"--ages", age_list, o.build}, "");
    if (stopped("ages", progress, status)) return status;
    if (!ages_checked.ended_well()) {
        return failed("ages", progress, ages_checked.how_it_ended() + ": " + o.build + " would not read " + age_list + " as written; nothing was converted", &ages_checked);
    }
    stage_line("ages", "xyscan: every record of " + std::string(age_list) + " reads as written; maximum age " + zmax);

    // Convert.
    const std::string output_option = o.combined ? "2" : "1";
    const std::vector<std::string> convert_answers = {age_list, std::to_string(o.scaling), output_option, zmax, pause_reply};
    const ProgramRun converted = run_kit_program(o.build, {}, typed_lines(convert_answers));
    progress.holds = "the prepared files, the grid files and the point files that " + o.build + " wrote";
    if (stopped("convert", progress, status)) return status;
    char treated[40];
    const int files = o.combined ? 1 : static_cast<int>(ages.size());
    std::snprintf(treated, sizeof treated, files < 1000 ? ". . .%3d files treated. . ." : ". . .*** files treated. . .", files);
    if (!converted.ended_well() || converted.line_starting(treated) != treated) {
        return failed("convert", progress, converted.how_it_ended() + ", not with \"" + treated + "\"", &converted);
    }
    record.parts.push_back({o.build, convert_answers, {}});
    stage_line("convert", o.build + ": " + treated);

    // The numbers of each sample, from the sample files as xybinner read them.
    const std::vector<std::string> stats_args = {grid_list, "--ages", age_list, "-o", stats_name};
    const ProgramRun counted = run_kit_program("xystats", stats_args, "");
    if (stopped("stats", progress, status)) return status;
    if (!counted.ended_well()) return failed("stats", progress, counted.how_it_ended(), &counted);
    record.parts.push_back({"xystats", {}, stats_args});
    stage_line("stats", "xystats: " + (fs::path(o.folder) / stats_name).string());

    // View.
    // What the run knows goes to the view: the ages as the list holds them, the samples' names,
    // their statistics, the grid (class centres in the measurements' units) and the columns'
    // names as axis titles.
    std::vector<std::string> view_args = {"-o", view_name};
    if (o.scaling == 1) view_args.insert(view_args.end(), {"--max-age", zmax});
    view_args.insert(view_args.end(), {"--ages", age_list, "--names", "stems.csv", "--stats", stats_name, "--grid",
                                       xmax + " " + ymax + " " + dx + " " + dy});
    // A column given by its number names no measurement: the axis keeps its own title then.
    const auto is_column_number = [](const std::string& col) {
        return col.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!is_column_number(o.x)) view_args.insert(view_args.end(), {"--x-name", o.x});
    if (!is_column_number(o.y)) view_args.insert(view_args.end(), {"--y-name", o.y});
    const std::size_t fixed_view_args = view_args.size();
    if (o.combined) {
        view_args.push_back(name_of(rules::combined_name(o.scaling)));
    } else {
        std::size_t length = 0;
        for (const AgeRecord& a : ages) {
            view_args.push_back(name_of(rules::per_sample_name(a.grid_name, o.scaling)));
            length += view_args.back().size() + 3;
        }
        // A Windows command line holds 32767 characters: a long core's point files are named
        // by their common ending instead, which stackview expands to every one of them.
        if (length > command_line_room) {
            view_args.resize(fixed_view_args);
            view_args.push_back("*" + name_of(rules::per_sample_name(recordio::FixedField<24>(""), o.scaling).view().substr(16)));
        }
    }
    const ProgramRun viewed = run_kit_program("stackview", view_args, "");
    if (stopped("view", progress, status)) return status;
    if (!viewed.ended_well()) return failed("view", progress, viewed.how_it_ended(), &viewed);
    progress.holds = "every file of the run and its view";
    record.parts.push_back({"stackview", {}, view_args});
    const std::string view_path = (fs::path(o.folder) / view_name).string();
    stage_line("view", "stackview: " + view_path);

    // Record.
    record.table = o.table;
    record.table_sha256 = made_by_value("table SHA-256: ");
    if (!o.ages.empty()) record.ages = o.ages, record.ages_sha256 = made_by_value("ages SHA-256: ");
    std::string why;
    if (!digest_files(record.files, why)) return failed("record", progress, why);
    const std::string text = record_text(record);
    why = rules::write_new_file(record_name, [&](std::ostream& out) { out << text; });
    if (!why.empty()) return failed("record", progress, why);
    if (stopped("record", progress, status)) return status;
    stage_line("record", (fs::path(o.folder) / record_name).string());
    fs::current_path(start, ec);
    std::cout << view_path << std::endl;
    return std::cout ? 0 : 1;
}

}  // namespace run
