// Reads the statistics file: CSV records cell by cell within fixed bounds, matched by stem.
#include "stats_table.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <string_view>

#include "sample_lists.h"
#include "shown_text.h"

namespace viewer {

// The order is part of the file format: header_cells puts two cells before these 23, the header
// must equal the resulting 25, and value c of a row comes from cell c + 2. Adding or moving a name
// changes which files are accepted.
const std::vector<std::string> stats_columns = {
    "age",    "n",      "x_mean", "x_sd",   "x_se",       "x_min",      "x_q1",       "x_median",
    "x_q3",   "x_max",  "x_skewness", "x_kurtosis", "y_mean", "y_sd", "y_se", "y_min", "y_q1",
    "y_median", "y_q3", "y_max", "y_skewness", "y_kurtosis", "r_xy"};

namespace {

// The header as the statistics program writes it.
std::vector<std::string> header_cells() {
    std::vector<std::string> cells = {"sample", "stem"};
    cells.insert(cells.end(), stats_columns.begin(), stats_columns.end());
    return cells;
}

// The result is a view into the argument's characters, so that text must outlive it. Only blanks
// and tabs go, not line ends.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Reads one CSV record at a time: a cell in double quotes may hold the delimiter, a quote
// (doubled) or a line end. Every bound is checked while reading, so a file of one endless line
// costs no more memory than one cell.
class RecordReader {
public:
    // Both the stream and the path are kept by reference and must outlive the reader.
    RecordReader(std::istream& in, const std::string& path) : in_(in), path_(path) {}

    // The next record's cells; false at the end of the file.
    bool next(std::vector<std::string>& cells, std::size_t most_cells) {
        // Starting with one empty cell keeps cells.back() valid throughout; a blank line therefore
        // comes back as a single empty cell, not as none.
        cells.assign(1, std::string());
        // Line ends inside quotes are counted below as well, so after a record line_ is the last
        // line it covers, and the next call starts from there.
        ++line_;
        bool quoted = false, any = false;
        for (int c; (c = in_.get()) != std::char_traits<char>::eof();) {
            any = true;
            if (quoted) {
                if (c == '"') {
                    // Inside quotes, a quote followed by another stands for one quote character; a
                    // lone one closes the quoted part. So "a""b" reads as a"b.
                    if (in_.peek() == '"') in_.get(), add(cells, '"');
                    else quoted = false;
                } else {
                    if (c == '\n') ++line_;
                    add(cells, static_cast<char>(c));
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                // Checked before the cell is added, so a record never holds more than most_cells:
                // with 25 allowed, the 25th comma is refused.
                if (cells.size() == most_cells) refuse("more than " + std::to_string(most_cells) + " cells");
                cells.emplace_back();
            } else if (c == '\n') {
                // A file with CRLF line ends leaves the carriage return on the last cell, where it
                // would spoil the comparison of the header.
                if (!cells.back().empty() && cells.back().back() == '\r') cells.back().pop_back();
                return true;
            } else {
                add(cells, static_cast<char>(c));
            }
        }
        // A read error ends the loop just as the end of the file does; bad() tells them apart, so
        // that a partly read file is not taken for a whole one.
        if (in_.bad()) throw SampleListError(shown_name(path_) + ": cannot be read");
        if (quoted) refuse("a quote that is never closed");
        if (!cells.back().empty() && cells.back().back() == '\r') cells.back().pop_back();
        // A last record without a line end still counts, while a call that finds no byte left
        // returns false.
        return any;
    }

    long line() const { return line_; }

    [[noreturn]] void refuse(const std::string& why) const {
        throw SampleListError(shown_name(path_) + " line " + std::to_string(line_) + ": " + why +
                              ": not a statistics file of the samples");
    }

private:
    void add(std::vector<std::string>& cells, char c) const {
        // A cell of exactly most_cell_bytes passes and the next byte is refused, which bounds the
        // memory used.
        if (cells.back().size() == most_cell_bytes)
            refuse("a cell longer than " + std::to_string(most_cell_bytes) + " bytes");
        cells.back().push_back(c);
    }

    std::istream& in_;
    const std::string& path_;
    long line_ = 0;
};

// An empty or blank cell is a missing value, not an error; any other text must be a number from
// end to end. The column's name serves only the message.
std::optional<double> value_of(const std::string& cell, const RecordReader& reader, const std::string& column) {
    const std::string_view text = trimmed(cell);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "1.5x" is caught by comparing
    // the end; it also accepts "nan" and "inf", which the last test refuses.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        reader.refuse(column + " is " + shown_line(cell, 40) + ", not a number");
    return value;
}

}  // namespace

std::vector<StatsRow> read_stats_table(const std::string& path, const std::vector<std::string>& stems) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SampleListError(shown_name(path) + ": cannot be opened");
    RecordReader reader(in, path);
    const std::vector<std::string> header = header_cells();
    std::vector<std::string> cells;
    if (!reader.next(cells, header.size())) throw SampleListError(shown_name(path) + ": empty, not a statistics file");
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    // The mark would otherwise be part of the first cell and make the header differ.
    if (cells.front().starts_with(byte_order_mark)) cells.front().erase(0, byte_order_mark.size());
    if (cells != header) reader.refuse("its header is not the statistics header (sample,stem,age,n,x_mean,...,r_xy)");

    std::map<std::string, std::size_t> sample_of;  // stem -> the sample's place in the stack
    // Stems are trimmed on both sides of the match, since those cut from a blank-filled grid name
    // may end in blanks.
    for (std::size_t k = 0; k < stems.size(); ++k) sample_of.emplace(std::string(trimmed(stems[k])), k);
    std::vector<std::optional<StatsRow>> rows(stems.size());
    std::size_t read = 0;
    while (reader.next(cells, header.size())) {
        // Blank lines are skipped before the count, so trailing ones do not use up a row.
        if (cells.size() == 1 && trimmed(cells.front()).empty()) continue;
        // Counting first stops an overlong file early: with 3 samples, the fourth row is refused
        // unparsed.
        if (++read > stems.size())
            reader.refuse("more rows than the " + std::to_string(stems.size()) + " samples of the point files");
        if (cells.size() != header.size())
            reader.refuse(std::to_string(cells.size()) + " cells, not " + std::to_string(header.size()));
        const std::string stem(trimmed(cells[1]));
        const auto found = sample_of.find(stem);
        if (found == sample_of.end())
            reader.refuse("stem " + shown_name(stem) + " is no sample of the point files");
        // A filled slot means that this stem has already had its row.
        if (rows[found->second]) reader.refuse("stem " + shown_name(stem) + " a second time");
        StatsRow row{cells[0], stem, {}};
        for (std::size_t c = 0; c < stats_columns.size(); ++c)
            row.values.push_back(value_of(cells[c + 2], reader, stats_columns[c]));
        rows[found->second] = std::move(row);
    }
    std::vector<StatsRow> ordered;
    // Rows may come in any order in the file; the slots put them in the stack's order, and one
    // still empty means a sample without a row.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (!rows[k])
            throw SampleListError(shown_name(path) + " holds no row for sample " + shown_name(stems[k]) +
                                  ": not a statistics file of the samples");
        ordered.push_back(std::move(*rows[k]));
    }
    return ordered;
}

}  // namespace viewer
