// xyprep: from one table of measurements to the sample files, the two sample lists and a table of stems.
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <system_error>
#include <map>
#include <string>
#include <vector>

#include "recordio/platform.h"
#include "rules/age_field.h"
#include "block_digest.h"
#include "cell_value.h"
#include "rules/ending_signals.h"
#include "grid_advice.h"
#include "options.h"
#include "pair_store.h"
#include "prepared_folder.h"
#include "rules/sample_names.h"
#include "survey.h"
#include "table_reader.h"

namespace {

int wrong(std::string_view why) { return prep::usage_mistake(why); }

// For faults in the data or the files, where the usage would not help: the reason alone, and exit
// status 1.
int failed(std::string_view why) {
    std::cerr << "xyprep: " << why << "\n";
    return 1;
}

// A name from the table in quotes, its control characters and bytes that are not UTF-8 escaped.
std::string in_quotes(std::string_view s) {
    std::string q(1, '"');
    q.append(prep::shown_text(s)).push_back('"');
    return q;
}

// The column that COL names, refused when the header has two columns of that name: which one
// was meant is not for xyprep to guess.
std::optional<std::size_t> unique_column(const std::vector<std::string>& header, const std::string& col,
                                         std::string& why) {
    const auto found = prep::find_column(header, col, why);
    if (!found) return found;
    std::vector<std::size_t> same;
    for (std::size_t k = 0; k < header.size(); ++k) {
        if (header[k] == header[*found]) same.push_back(k + 1);
    }
    if (same.size() > 1 && header[*found] == col) {
        why = "two columns are named " + in_quotes(col) + ": give the number of the one meant (";
        for (std::size_t k = 0; k < same.size(); ++k) why += (k == 0 ? "" : k + 1 == same.size() ? " or " : ", ") + std::to_string(same[k]);
        why += ")";
        return std::nullopt;
    }
    return found;
}

// Sample name -> age as typed, from a table of two columns.
bool read_ages(const std::string& path, std::optional<prep::Delimiter> given, std::map<std::string, std::string>& ages,
               bool& decimal_commas_seen, std::string& error) {
    prep::TableReader reader(path);
    prep::Row row;
    if (!reader.read_header(given, row)) {
        error = path + ": " + reader.error();
        return false;
    }
    const bool decimal_commas = reader.delimiter() != prep::Delimiter::comma;
    // A first line whose second field is a number is a sample and its age, not a header.
    bool first = row.fields.size() >= 2 && prep::read_cell(row.fields[1], decimal_commas).kind ==
                                                prep::CellValue::Kind::number;
    while (first || reader.next(row)) {
        first = false;
        if (row.fields.size() < 2) {
            error = path + " line " + std::to_string(row.line) + ": a sample name and an age are needed";
            return false;
        }
        const prep::CellValue age = prep::read_cell(row.fields[1], decimal_commas);
        decimal_commas_seen = decimal_commas_seen || age.decimal_comma;
        const std::string text = age.kind == prep::CellValue::Kind::number ? age.text : row.fields[1];
        const auto [at, added] = ages.try_emplace(row.fields[0], text);
        if (!added && !rules::same_age(at->second, text)) {
            error = path + " line " + std::to_string(row.line) + ": a second age for the sample " +
                    in_quotes(row.fields[0]);
            return false;
        }
    }
    if (!reader.error().empty()) {
        error = path + ": " + reader.error();
        return false;
    }
    return true;
}

std::string plural(std::int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Writes nothing for a sample that lost no row. The sample holds the full count but perhaps only
// the first reasons: with 5 rows left out and 3 reasons held, the line lists the three and ends in
// "; ...".
void write_left_out(std::ostream& out, const prep::Sample& s, std::string_view who) {
    if (s.left_out == 0) return;
    out << who << ": " << s.left_out << (s.left_out == 1 ? " row" : " rows") << " left out";
    // The separator starts as the opening bracket and turns into a semicolon after the first
    // reason, so the bracket is opened even if no reason is held and only "..." follows.
    std::string sep = " (";
    for (const std::string& r : s.first_left_out) out << sep << r, sep = "; ";
    if (s.left_out > static_cast<std::int64_t>(s.first_left_out.size())) out << sep << "...";
    out << ")\n";
}

int run(const prep::Options& o) {
    std::string why;
    // The table is read once, its pairs kept until the folder is written. A pipe or a device is
    // refused before anything is created: made_by.txt names the table, with its SHA-256, so that
    // the folder can be traced to a file that can be found and read again.
    std::error_code ec;
    if (const auto type = std::filesystem::status(o.table, ec).type(); !ec && type != std::filesystem::file_type::regular) {
        return failed(o.table + ": is not a regular file (a pipe, a device or a folder): the folder's made_by.txt "
                                "names its table; save it to a file first");
    }
    prep::BlockDigest table_digest;
    prep::TableReader reader(o.table, &table_digest);
    prep::Row header;
    if (!reader.read_header(o.delimiter, header)) return failed(o.table + ": " + reader.error());
    prep::Columns columns;
    for (auto [col, at] : {std::pair{&o.sample, &columns.sample}, {&o.x, &columns.x}, {&o.y, &columns.y}}) {
        const auto found = unique_column(header.fields, *col, why);
        if (!found) return wrong(o.table + ": " + why);
        *at = *found;
    }
    if (!o.age.empty()) {
        columns.age = unique_column(header.fields, o.age, why);
        if (!columns.age) return wrong(o.table + ": " + why);
    }

    prep::PairStore kept_pairs;
    prep::Survey survey = prep::survey_table(reader, columns, kept_pairs);
    survey.sha256 = table_digest.finish_hex();
    if (!survey.error.empty()) return failed(o.table + ": " + survey.error + "; nothing written");
    if (survey.samples.empty()) return failed(o.table + ": no row names a sample");

    const bool with_ages = !o.age.empty() || !o.ages.empty();
    if (with_ages) {
        std::map<std::string, std::string> ages;
        // The ages table is a file of its own: its delimiter is found from its own header.
        if (!o.ages.empty() && !read_ages(o.ages, std::nullopt, ages, survey.age_decimal_commas, why)) return failed(why);
        std::vector<std::string> refused;
        for (prep::Sample& s : survey.samples) {
            if (!o.ages.empty()) {
                const auto at = ages.find(s.name);
                s.age = at == ages.end() ? std::string() : at->second;
            }
            const std::string who = "sample " + in_quotes(s.name);
            if (!s.age_conflict.empty()) {
                refused.push_back(who + ": " + s.age_conflict);
            } else if (s.age.empty()) {
                refused.push_back(who + ": no age");
            } else if (const auto field = rules::age_field(s.age, why)) {
                s.age_columns = *field;
            } else {
                refused.push_back(who + ": the age " + prep::shown_text(s.age) + " " + why);
            }
        }
        if (!refused.empty()) {
            for (const std::string& r : refused) std::cerr << "xyprep: " << r << "\n";
            return failed("nothing written: every sample needs an age that the converter's list can hold");
        }
    }

    {
        const rules::EndingSignalWatch signals;
        const prep::FolderOutcome written = prep::write_folder(o.folder, kept_pairs, survey, with_ages, o.arguments,
                                                                    o.table, o.ages);
        if (written.signal != 0) {
            const std::string by = std::string("ended by ") + rules::EndingSignalWatch::name(written.signal);
            std::cerr << "xyprep: " << by
                      << (written.removed ? "; the folder " + o.folder + " that this run began is removed again\n"
                                          : "; the folder " + o.folder + " is not complete: remove it and run again\n");
            std::cerr.flush();
            return 1;
        }
        if (!written.error.empty()) {
            // The advice to remove it only for a folder that this run created: any other is not xyprep's.
            if (!written.created) return failed(written.error);
            return failed(written.error + "\nxyprep: the folder " + o.folder + " is not complete: remove it and run again");
        }
        if (const int s = rules::EndingSignalWatch::caught(); s != 0) {
            std::cerr << "xyprep: ended by " << rules::EndingSignalWatch::name(s) << "; the folder " << o.folder
                      << " is complete\n";
            return 1;
        }
    }

    std::cout << "Table " << in_quotes(o.table) << ": " << plural(survey.rows, "row", "rows") << ", delimiter "
              << prep::delimiter_name(survey.delimiter);
    if (survey.decimal_commas) std::cout << ", decimal commas (written with points)";
    if (survey.bom) std::cout << ", a byte-order mark (skipped)";
    if (survey.encoding == rules::TextEncoding::windows_1252) std::cout << ", Windows-1252 (not UTF-8)";
    std::cout << ".\n";
    std::int64_t pairs = 0, left_out = survey.unnamed.left_out, files = 0;
    for (const prep::Sample& s : survey.samples) {
        std::cout << s.stem << rules::sample_suffix << "  " << s.pairs << (s.pairs == 1 ? " pair  " : " pairs  ")
                  << in_quotes(s.name);
        if (with_ages) std::cout << "  age " << s.age;
        if (s.pairs == 0) std::cout << "  no pair: no sample file, not in the lists";
        std::cout << "\n";
        pairs += s.pairs;
        left_out += s.left_out;
        files += s.pairs > 0 ? 1 : 0;
    }
    write_left_out(std::cout, survey.unnamed, "rows without a sample");
    for (const prep::Sample& s : survey.samples) write_left_out(std::cout, s, "sample " + in_quotes(s.name));
    std::cout << plural(files, "sample file", "sample files") << " with " << plural(pairs, "pair", "pairs") << " in "
              << o.folder << "; " << plural(left_out, "row", "rows") << " left out. Lists: " << prep::gridder_list_name;
    if (with_ages) std::cout << ", " << prep::converter_list_name;
    std::cout << "; stems: " << prep::stem_table_name << ".\n";
    if (survey.negative > 0) {
        std::cout << survey.negative << (survey.negative == 1 ? " pair has" : " pairs have")
                  << " a negative X or Y, which no grid counts.\n";
    }
    std::cout << "\n";
    prep::write_grid_advice(std::cout, std::max(survey.x_max, 0.0f), std::max(survey.y_max, 0.0f), o.dx, o.dy);
    std::cout.flush();
    if (!std::cout) {
        return failed("the summary could not be written to standard output; the folder " + o.folder +
                      " is complete");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    rules::report_failed_writes_instead_of_dying();
    // The report names samples as the table has them: letters beyond ASCII shown as such.
    recordio::platform::show_utf8_on_console();
    try {
        int exit_status = 0;
        const auto options = prep::read_options(argc, argv, exit_status);
        if (!options) return exit_status;
        return run(*options);
    } catch (const std::bad_alloc&) {
        // Before the folder is created (the survey holds its pairs within a bound, the rest on disk).
        return failed("out of memory while the table was read; nothing written");
    }
}
