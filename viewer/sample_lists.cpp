// Reads the converter's sample list and the table of stems, and gives the samples their ages and names.
#include "sample_lists.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "rules/point_file_names.h"
#include "rules/sample_names.h"
#include "shown_text.h"

namespace viewer {

namespace {

// Reads two small text files, the converter's age list and the table of stems, and matches them to
// the samples of a Stack that is already filled. The list's records are handed to the samples in
// order, which sets each age and yields one stem a sample; those stems, or else the point files'
// own names, are then looked up in the table for the labels. Stems and samples are paired by
// index, so give_ages comes before give_names and the samples must keep their order in between.
// What does not match throws SampleListError, and samples handled before that keep what they were
// given.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The lines of a small text file, each without its line end ("\n" or "\r\n").
std::vector<std::string> lines_of(const std::string& path) {
    // Binary mode leaves "\r\n" as it is on every platform, so the '\r' is removed below in one
    // way.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SampleListError(shown_name(path) + ": cannot be opened");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    // getline ends the loop at the end of the file and on a read error alike; without this test a
    // list cut short would pass as complete.
    if (in.bad()) throw SampleListError(shown_name(path) + ": cannot be read");
    return lines;
}

// Changes only A to Z, whatever the locale; other bytes, such as those of UTF-8 letters, stay as
// they are.
std::string lower(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::int32_t scaling_option(Variant variant) {
    switch (variant) {
        case Variant::scaled: return 1;
        case Variant::unscaled: return 2;
        case Variant::counts: return 3;
    }
    return 3;
}

std::string stem_of(const AgeRecord& record) {
    return std::string(trimmed(std::string_view(record.grid).substr(0, rules::stem_length)));
}

// The cells of one line of the table; quotes around a cell, "" inside them for one quote.
std::vector<std::string> cells_of(std::string_view line, char separator) {
    // Starting with one cell makes an empty line one empty cell, and "a,b," three cells, the last
    // one empty.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') cells.back().push_back(c);
            else if (i + 1 < line.size() && line[i + 1] == '"') cells.back().push_back('"'), ++i;
            else quoted = false;
        } else if (c == '"') {
            // A quote opens anywhere in a cell, so ab"c,d"e is the single cell abc,de. One left
            // open runs to the end of the line, as the lines are split beforehand.
            quoted = true;
        } else if (c == separator) {
            cells.emplace_back();
        } else {
            cells.back().push_back(c);
        }
    }
    return cells;
}

}  // namespace

std::vector<AgeRecord> read_age_list(const std::string& path) {
    std::vector<AgeRecord> list;
    long number = 0;
    for (const std::string& line : lines_of(path)) {
        // Counted before blank lines are skipped, so that reports give the line's number in the
        // file.
        ++number;
        if (trimmed(line).empty()) continue;
        std::string age(trimmed(std::string_view(line).substr(0, 6)));
        // "100." becomes "100"; a lone "." is kept, and is then refused below as no number.
        if (age.size() > 1 && age.back() == '.') age.pop_back();
        // The name starts in column 8. The length is tested first because substr throws when it
        // starts past the end; a short name is padded to the 24 characters that FixedField takes.
        std::string grid = line.size() > 7 ? line.substr(7, 24) : std::string();
        grid.resize(24, ' ');
        char* end = nullptr;
        std::strtod(age.c_str(), &end);
        // The whole field must be a number: "12a" stops strtod at the "a". An empty field needs
        // its own test, since there the end pointer equals the end of the text.
        if (age.empty() || end != age.c_str() + age.size())
            throw SampleListError(shown_name(path) + " line " + std::to_string(number) + ": columns 1-6 hold no age: " +
                                  shown_line(line, 60));
        list.push_back({age, grid, number});
    }
    if (list.empty()) throw SampleListError(shown_name(path) + ": no record");
    return list;
}

std::map<std::string, std::string> read_stem_table(const std::string& path) {
    std::vector<std::string> lines = lines_of(path);
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    // Left in place, the mark would be part of the first header cell, and a "stem" column there
    // would not be recognised.
    if (!lines.empty() && lines.front().starts_with(byte_order_mark)) lines.front().erase(0, byte_order_mark.size());
    if (lines.empty()) throw SampleListError(shown_name(path) + ": empty, not a table of stems");
    // The header tells the separator: a table written with semicolons has one after "stem".
    const char separator = lines.front().find(';') != std::string::npos ? ';' : ',';
    const std::vector<std::string> header = cells_of(lines.front(), separator);
    // The header's size stands for "not found", as no column has that index.
    std::size_t stem_column = header.size(), name_column = header.size();
    for (std::size_t k = 0; k < header.size(); ++k) {
        const std::string column = lower(trimmed(header[k]));
        if (column == "stem") stem_column = k;
        if (column == "sample") name_column = k;
    }
    if (stem_column == header.size() || name_column == header.size())
        throw SampleListError(shown_name(path) + ": its first line names no \"stem\" and \"sample\" columns");
    std::map<std::string, std::string> names;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        if (trimmed(lines[k]).empty()) continue;
        const std::vector<std::string> cells = cells_of(lines[k], separator);
        // A row needs only to reach both columns: with "stem" first and "sample" third, three
        // cells are enough.
        if (cells.size() <= std::max(stem_column, name_column))
            throw SampleListError(shown_name(path) + " line " + std::to_string(k + 1) + ": fewer cells than its header");
        // A stem that occurs twice keeps the name of its last row.
        names[std::string(trimmed(cells[stem_column]))] = cells[name_column];
    }
    return names;
}

std::vector<std::string> give_ages(Stack& stack, const std::vector<AgeRecord>& list, const std::string& list_name,
                                   std::optional<double> max_age) {
    // The records of each point file, in the list's order: the converter writes a sample's
    // records into the file its grid name gives, or all of them into the combined one.
    const std::int32_t option = scaling_option(stack.variant);
    std::map<std::string, std::vector<const AgeRecord*>> of_file;
    const std::string combined = lower(trimmed(rules::combined_name(option).view()));
    for (const AgeRecord& record : list) {
        // Each record is filed under both names it may have gone to; the name of the sample's file
        // then picks the list that counts. The pointers lead into `list`, which does not change
        // here.
        of_file[combined].push_back(&record);
        const std::string name(trimmed(rules::per_sample_name(recordio::FixedField<24>(record.grid), option).view()));
        // Names compare in any case, as the variant's suffix does (Windows shows them so).
        of_file[lower(name)].push_back(&record);
    }
    std::vector<std::string> stems;
    std::map<std::string, std::size_t> taken;  // per point file, the records given so far
    for (Sample& sample : stack.samples) {
        const std::string file = lower(base_name(sample.file));
        const auto found = of_file.find(file);
        if (found == of_file.end())
            throw SampleListError(shown_name(list_name) + " names no grid file that gives " + shown_name(base_name(sample.file)));
        // A reference into the map, so that next++ below moves this file's count on: its third
        // sample takes the third record filed under its name.
        std::size_t& next = taken[file];
        if (next == found->second.size())
            throw SampleListError(shown_name(base_name(sample.file)) + " holds more samples than " + shown_name(list_name) +
                                  " names for it (" + std::to_string(found->second.size()) + ")");
        const AgeRecord& record = *found->second[next++];
        // Z is minus the age (or the age over the maximum age), written with 3 decimals.
        const double age = std::strtod(record.age.c_str(), nullptr);
        // Age 2.5 gives -2.5, or -0.5 when scaled by a maximum of 5. A scaled stack without a
        // maximum age has nothing to compare with, and its Z goes unchecked.
        const std::optional<double> expected_z =
            stack.variant != Variant::scaled ? std::optional<double>(-age)
            : max_age                          ? std::optional<double>(-age / *max_age)
                                               : std::nullopt;
        // Half a unit of the third decimal, and a little for binary rounding: age 1 over 3 accepts
        // -0.333 and refuses -0.334. Written as a negated <=, the test refuses a NaN too.
        if (expected_z && !(std::fabs(*expected_z - sample.z) <= 0.0005 + 1e-9))
            throw SampleListError(shown_name(list_name) + " line " + std::to_string(record.line) + " gives age " + record.age +
                                  " to " + shown_name(sample.name) + ", whose Z is " + sample.z_text +
                                  ": not the list that the point files were made from");
        sample.age = record.age;
        stems.push_back(stem_of(record));
    }
    // Counts are final only after all samples. Only files that gave a sample are checked, and the
    // combined file may hold fewer samples than the list.
    for (const auto& [file, next] : taken)
        if (file != combined && next < of_file[file].size())
            throw SampleListError(shown_name(list_name) + " names " + std::to_string(of_file[file].size()) +
                                  " samples for " + shown_name(file) + ", which holds " + std::to_string(next));
    return stems;
}

void give_names(Stack& stack, const std::map<std::string, std::string>& names, const std::string& table_name,
                const std::vector<std::string>* stems) {
    for (std::size_t k = 0; k < stack.samples.size(); ++k) {
        Sample& sample = stack.samples[k];
        std::string stem;
        if (stems) {
            stem = (*stems)[k];
        } else {
            std::string file = base_name(sample.file);
            // The suffix test also guards the resize below, which would otherwise cut off other
            // characters or wrap below zero.
            if (!has_suffix(file, stack.variant) || lower(file).starts_with("all_xyzf"))
                throw SampleListError("the samples of " + shown_name(file) +
                                      " are named by their grid files: give the converter's list with --ages too");
            file.resize(file.size() - text_of(stack.variant).suffix.size());
            stem = trimmed(file);
        }
        // Stems must match the table's in case, unlike the file names above.
        const auto found = names.find(stem);
        if (found == names.end())
            throw SampleListError(shown_name(table_name) + " holds no stem " + shown_name(stem) + " (" +
                                  shown_name(base_name(sample.file)) + ")");
        // An empty cell leaves the label empty, and the page then shows the sample's `name`.
        sample.label = found->second;
    }
}

}  // namespace viewer
