// The converter list's records read twice in step: as text for its columns, and by the converter's own READ.
#include "age_list_scan.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <map>
#include <system_error>
#include <vector>

#include "recordio/fixed_field.h"
#include "rules/age_field.h"
#include "rules/decimal_text.h"
#include "converter/build_table.h"
#include "recordio/statements.h"
#include "rules/point_file_names.h"
#include "rules/typed_number.h"

namespace scanner {

namespace {

// Checks a converter sample list and the grid files it names by making the READs the converter
// makes and reporting what they would do. scan_age_list moves two readers over the list together:
// next_line gives the text of a record, read_status on unit 13 its values. A record that reads
// well and names a grid file goes on to check_grid, which works on unit 15. Where the caller names
// no known build, grid_rows finds one by its row count. Findings go through one local function,
// which raises the status returned at the end.
constexpr int list_unit = 13;
// Differs from list_unit because the list stays open on its own unit while the grid files are
// opened and closed in turn.
constexpr int grid_unit = 15;
// A record's columns as the list shows them: the age in 1-6, a blank in 7, the grid file in 8-31.
constexpr std::size_t kept_columns = 200;

std::string in_quotes(std::string_view text) {
    std::string q(1, '"');
    q.append(text).push_back('"');
    return q;
}

// to_chars writes the shortest text that reads back as the same float, 0.8 and not 0.800000012. It
// adds no terminator, so the string is built from the two pointers.
std::string number(float v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

// The next line's first kept_columns characters, whether it had a line end; false at the end.
bool next_line(std::istream& in, std::string& line, bool& ended) {
    // Reads from the stream buffer directly, so the stream's own state flags are not set and the
    // return value is the sign of the end. An empty line returns true with an empty text; false
    // means that not one character was left.
    line.clear();
    ended = false;
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
        any = true;
        if (c == '\n') {
            ended = true;
            break;
        }
        // Characters past the limit are dropped but still consumed up to the line end, so an
        // overlong line counts as one line and the numbering holds.
        if (line.size() < kept_columns) line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

// An empty problem means that the grid reads as expected. With a problem, stops decides whether
// the caller reports it with severity 2 or 1.
struct GridShape {
    std::string problem;     // why the converter would stop, or read the counts otherwise
    bool stops = false;
    std::int64_t rows = 0;   // lines with counts, for choosing the build
};

// Lines holding anything: the rows that a grid file has.
std::int64_t grid_rows(const std::string& name) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return 0;  // a FIFO would block, a device never end
    std::ifstream in(name, std::ios::binary);
    std::string line;
    bool ended = false;
    std::int64_t rows = 0;
    // The cap bounds the work on a huge file: counting ends at 100001, which stands for any larger
    // number. Lines of blanks, tabs and commas alone are not counted.
    while (rows <= 100000 && next_line(in, line, ended)) {
        if (line.find_first_not_of(" \t,") != std::string::npos) ++rows;
    }
    return rows;
}

// Reads the grid file as the build does: nrow list-directed READs of ncol counts.
GridShape check_grid(const std::string& name, const converter::ConverterBuild& build) {
    // The returns up to the OPEN leave nothing to close; once it has succeeded, the row loop
    // leaves by break, so that control reaches the close at the end.
    GridShape shape;
    std::error_code ec;
    const auto status = std::filesystem::status(name, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        shape.problem = "the grid file " + in_quotes(name) + " does not exist: the converter stops here";
        shape.stops = true;
        return shape;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        shape.problem = "the grid file " + in_quotes(name) + " is not a file: the converter stops here";
        shape.stops = true;
        return shape;
    }
    const recordio::FixedField<24> field(name);
    if (const auto opened = recordio::open_status(grid_unit, field, recordio::Status::old_file); !opened.ok()) {
        shape.problem = "the grid file " + in_quotes(name) + ": " + opened.message + ": the converter stops here";
        shape.stops = true;
        return shape;
    }
    std::vector<float> row(static_cast<std::size_t>(build.ncol));
    for (std::int32_t i = 1; i <= build.nrow; ++i) {
        const recordio::IoStatus read = recordio::read_status(grid_unit, recordio::list_io, std::span<float>(row));
        if (!read.ok()) {
            shape.problem = "the grid file " + in_quotes(name) + " row " + std::to_string(i) + ": " + read.message +
                            ": the converter stops here (" + std::string(build.program) + " reads " +
                            std::to_string(build.nrow) + " rows of " + std::to_string(build.ncol) + " counts)";
            shape.stops = true;
            break;
        }
        // A list-directed READ goes on to the next line when it lacks values. With ncol 4, a line
        // of 3 counts takes its fourth from the line below, so first_line and last_line differ; a
        // line of 5 shows up as discarded values. Reading ends at the first such line, since the
        // rows after it are out of step.
        if (read.first_line != read.last_line || read.discarded_values) {
            shape.problem = "the grid file " + in_quotes(name) + " line " + std::to_string(read.first_line) +
                            " does not hold " + std::to_string(build.ncol) +
                            " counts: every later row is read shifted (a grid made with other classes?)";
            break;
        }
    }
    if (shape.problem.empty()) {
        // One further READ of a single value must meet the end of the file. Any other outcome, a
        // failed READ included, means that something follows the last row.
        float more = 0;
        const recordio::IoStatus after = recordio::read_status(grid_unit, recordio::list_io, more);
        if (after.kind != recordio::IoStatus::Kind::end_of_file) {
            shape.problem = "the grid file " + in_quotes(name) + " has more than " + std::to_string(build.nrow) +
                            " rows: " + std::string(build.program) +
                            " ignores the rest (a grid made for another build?)";
        }
    }
    // Frees the unit for the next record's grid file, which is opened on the same number.
    recordio::close(grid_unit);
    return shape;
}

// The age as it was meant, written with its point in F6.3's six columns as xyprep writes it, so
// that the converter reads that value: "3" as "    3.", "1e-3" as " 0.001" (a point after an
// exponent does not read). Empty when no such text fits.
std::optional<std::string> age_with_point(std::string_view typed) {
    const std::string plain = rules::decimal_times(typed, 1);  // "1e-3" as the "0.001" it stands for
    std::string refused;
    return rules::age_field(plain.empty() ? typed : std::string_view(plain), refused);
}

}  // namespace

int scan_age_list(std::ostream& out, std::string_view list_name, std::string_view build_name) {
    const recordio::FixedField<17> list(list_name);
    // The name as cut to 17 characters and stripped of trailing blanks, so the checks and messages
    // concern the file the converter would open. A blank name becomes empty and is turned away by
    // the file test below.
    const std::string opened_name(list.view().substr(0, list.view().find_last_not_of(' ') + 1));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(opened_name, ec)) {
        out << "xyscan: " << opened_name << ": not a file that can be read\n";
        return 2;
    }
    if (const auto opened = recordio::open_status(list_unit, list, recordio::Status::old_file); !opened.ok()) {
        out << "xyscan: " << opened_name << ": " << opened.message << "\n";
        return 2;
    }
    std::ifstream text(opened_name, std::ios::binary);
    static const recordio::Format record_format("(F6.3,1X,A24)");

    std::optional<converter::ConverterBuild> build;
    for (const converter::ConverterBuild& b : converter::delivered_builds()) {
        // A name that matches no delivered build leaves build empty, just as an empty name does,
        // and the build is then sought from the grid files.
        if (b.program == build_name) build = b;
    }
    out << "Converter sample list " << in_quotes(opened_name);
    if (list_name.size() > 17) out << " (the converter reads the first 17 characters of the name only)";
    out << ".\n";

    int status = 0;
    bool always_stops = false;  // a stop in either output mode, not only in per-sample mode
    std::int64_t records = 0, problems = 0;
    float largest = 0;
    constexpr std::int64_t problems_shown = 100;
    auto problem = [&](std::int64_t line, const std::string& record, const std::string& what, int severity,
                       bool per_sample_only = false) {
        // Runs before the limit on shown problems is tested, so a problem that is not printed
        // still counts towards the result.
        status = std::max(status, severity);
        always_stops = always_stops || (severity == 2 && !per_sample_only);
        if (++problems > problems_shown) return;
        out << "line " << line << " " << in_quotes(record) << ": " << what << "\n";
    };
    std::string line;
    bool ended = false;
    std::map<std::string, std::int64_t, std::less<>> point_files;  // per-sample name -> its first line
    for (std::int64_t n = 1; next_line(text, line, ended); ++n) {
        float age = 0;
        recordio::FixedField<24> input;
        // Must run once in each pass, ahead of every continue: a pass without it would pair the
        // next text line with this record's values.
        const recordio::IoStatus read = recordio::read_status(list_unit, record_format, age, input);
        // A last line without a line end is a record all the same: the converters' READ takes it.
        ++records;
        if (line.find('\t') != std::string::npos) {
            problem(n, line, "a tab in column " + std::to_string(line.find('\t') + 1) +
                                 ": the columns are counted in characters; write blanks", read.ok() ? 1 : 2);
        }
        if (!read.ok()) {
            problem(n, line, "the converter's READ stops the run here: " + read.message, 2);
            // The scan goes on although the converter would stop here, so that one run lists the
            // problems of the later records too.
            continue;
        }
        if (line.find_first_not_of(' ') == std::string::npos) {
            problem(n, line, "a blank line: a sample of age 0 with a blank grid file name; the converter stops at it",
                    2);
            continue;
        }
        const std::string age_columns = line.substr(0, 6);
        const std::size_t first_digit = age_columns.find_first_not_of(' ');
        // F6.3 puts the point three digits from the right when none is typed: "    25" gives
        // 0.025. Blank age columns are left out, as they hold no typed age to correct.
        if (first_digit != std::string::npos && age_columns.find('.') == std::string::npos) {
            std::string typed = age_columns.substr(first_digit);
            typed.erase(typed.find_last_not_of(' ') + 1);
            const std::optional<std::string> fix = age_with_point(typed);
            problem(n, line,
                    "the age " + in_quotes(age_columns) +
                        " has no decimal point: F6.3 reads it with three "
                        "implied decimals, as " +
                        number(age) + "; write the point" + (fix ? " (" + in_quotes(*fix) + ")" : std::string()),
                    1);
        }
        // The 1X of the format skips this column, so its character is lost to both fields. An age
        // typed as "12.3456" is read as 12.345 and the 6 disappears.
        if (line.size() > 6 && line[6] != ' ') {
            problem(n, line,
                    "column 7 is not blank: the age takes columns 1-6 and the grid file's name starts in "
                    "column 8 (a column out of place?)",
                    1);
        }
        if (age >= 100) {
            problem(n, line, "an age of 100 Ma or more: the converter shows ****** for it", 1);
        } else if (age < 0) {
            problem(n, line, "a negative age", 1);
        }
        // Starts from 0, so a list with negative ages only reports 0. Records that failed to read
        // or were blank do not get this far.
        largest = std::max(largest, age);
        const std::string name(input.view().substr(0, input.view().find_last_not_of(' ') + 1));
        if (name.empty()) {
            problem(n, line, "no grid file name in columns 8-31: the converter stops at it", 2);
            continue;
        }
        // In per-sample mode the point file takes its name from the grid file's: a second record
        // with the same name stops the converter at its OPEN with STATUS "NEW".
        const recordio::FixedField<27> point_file = rules::per_sample_name(input, 1);
        const std::string point_name(point_file.view().substr(0, point_file.view().find_last_not_of(' ') + 1));
        // Here first tells whether the name was new, and earlier points to the entry in the map.
        // An existing entry is kept, so a third record with the same name also refers to the first
        // one's line. The last argument keeps always_stops unchanged, because combined mode reads
        // on.
        if (const auto [earlier, first] = point_files.try_emplace(point_name, n); !first) {
            problem(n, line,
                    "its point file is line " + std::to_string(earlier->second) + "'s (" + in_quotes(point_name) +
                        " with scaling option 1): the grid file names share their first 16 characters; in "
                        "per-sample mode the converter stops here (\"open: 'new' file exists\"), in combined mode "
                        "it reads on",
                    2, true);
        }
        if (!build) {
            const std::int64_t rows = grid_rows(name);
            for (const converter::ConverterBuild& b : converter::delivered_builds()) {
                // Fits the build by row count alone; if two builds shared a count, the later one
                // would win. When none fits, the search is repeated with the next record's grid
                // file, and until then grids are checked against the first delivered build. Once
                // found, the build holds for the rest of the list.
                if (rows == b.nrow) build = b;
            }
            if (build) {
                out << "The grid file " << in_quotes(name) << " has " << rows << " rows: the list is checked for "
                    << build->program << " (" << build->nrow << " rows of " << build->ncol << " counts).\n";
            }
        }
        const GridShape shape = check_grid(name, build ? *build : converter::delivered_builds()[0]);
        if (!shape.problem.empty()) problem(n, line, shape.problem, shape.stops ? 2 : 1);
    }
    recordio::close(list_unit);
    if (problems > problems_shown) out << "... and " << (problems - problems_shown) << " more problems.\n";
    out << records << (records == 1 ? " record" : " records") << "; the largest age " << number(largest) << " Ma.\n";
    switch (status) {
        case 0: out << "Every record would be read as it is typed.\n"; break;
        case 1: out << "Some records would be read otherwise than typed: see above.\n"; break;
        default:
            out << (always_stops ? "The converter" : "In per-sample mode the converter")
                << " would stop before the end of the list: see above.\n";
            break;
    }
    return status;
}

}  // namespace scanner
