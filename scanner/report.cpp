// Writes the scan's report as plain text: a table of the samples, then the findings in list order.
#include "report.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "decimal_text.h"
#include "quoted_lines.h"

namespace scanner {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The shortest text that reads back as the same single-precision value.
std::string number(float v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

std::string number(double v) { return number(static_cast<float>(v)); }

std::string trimmed(std::string_view name) {
    const auto end = name.find_last_not_of(' ');
    return std::string(name.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// Built by appending: GCC 12 warns wrongly (-Wrestrict) about "\"" + text + "\"".
std::string quoted(std::string_view text) {
    std::string q(1, '"');
    q.append(text).push_back('"');
    return q;
}

bool stops(const RecordScan& r) {
    return std::any_of(r.findings.begin(), r.findings.end(), [](RecordFinding f) { return f != RecordFinding::not_txt; }) ||
           (r.sample && !r.sample->stopped.empty());
}

std::string pair_text(const Place& p) {
    std::string text(1, '(');
    text.append(number(p.x)).append(", ").append(number(p.y)).push_back(')');
    return text;
}

std::string lines_text(const Place& p) {
    if (p.first_line == p.last_line) return "line " + std::to_string(p.first_line);
    return "lines " + std::to_string(p.first_line) + "-" + std::to_string(p.last_line);
}

bool is_missing_word(std::string_view word) {
    static constexpr std::string_view words[] = {"na", "n/a", "#n/a", "nan", "null", "none", "missing", "-", "--", "?"};
    std::string lower(word);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(std::begin(words), std::end(words), lower) != std::end(words);
}

// What a line that does not read as numbers most likely is, and the fix.
std::string word_text(const Place& p, const std::optional<std::string>& line) {
    if (!line) return "not a number (a header line or a word?)";
    if (p.first_line == 1 && line->rfind(byte_order_mark, 0) == 0) {
        return "a byte-order mark (the bytes EF BB BF that an editor or spreadsheet writes first): save the file "
               "as plain text without it";
    }
    for (std::size_t start = line->find_first_not_of(" \t,"); start != std::string::npos;) {
        const std::size_t end = line->find_first_of(" \t,", start);
        const std::string word = line->substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (is_missing_word(word)) {
            return "the missing-value word \"" + word +
                   "\": leave the specimen out (xyprep leaves such rows out and counts them)";
        }
        start = end == std::string::npos ? end : line->find_first_not_of(" \t,", end);
    }
    bool decimal_comma = false;
    for (std::size_t i = 1; i + 1 < line->size(); ++i) {
        if ((*line)[i] == ',' && std::isdigit(static_cast<unsigned char>((*line)[i - 1])) &&
            std::isdigit(static_cast<unsigned char>((*line)[i + 1]))) {
            decimal_comma = true;
        }
    }
    if (line->find(';') != std::string::npos && decimal_comma) {
        return "values separated by \";\" with decimal commas (a spreadsheet's export for a decimal comma): "
               "export with a decimal point and blanks between the values, or prepare the files with xyprep";
    }
    return "not a number (a header line or a word?)";
}

// What a finding means for the pair, and its usual cause; line_text: the line, when it could
// be quoted.
std::string explain(Finding kind, const Place& p, const std::optional<std::string>& line_text, const ClassEdges* edges) {
    switch (kind) {
        case Finding::extra_values:
            return "more than two values on the line: xybinner takes " + pair_text(p) +
                   " and drops the rest (decimal commas?)";
        case Finding::split_pair:
            return "the pair " + pair_text(p) + " is spread over two lines (a line with one value?)";
        case Finding::lone_value:
            return "one value left at the end of the file: not counted";
        case Finding::empty_value:
            return "an empty value (two commas, a comma first on the line, or a slash): xybinner keeps the "
                   "previous pair's value and counts " + pair_text(p);
        case Finding::outside:
            return pair_text(p) + " lies outside the grid: not counted";
        case Finding::not_a_number:
            return word_text(p, line_text) + ": xybinner stops the run here; the scan goes on as if the line were not there";
        case Finding::class_edge:
            return pair_text(p) + " lies on a class edge: " + edges->which(p.x, p.y) +
                   " as decimal arithmetic gives it from the printed bounds";
    }
    return {};
}

// "1 pair", "2 pairs".
std::string count_of(std::int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string summary(Finding kind, std::int64_t n) {
    switch (kind) {
        case Finding::extra_values: return count_of(n, "line", "lines") + " with more than two values";
        case Finding::split_pair: return count_of(n, "pair", "pairs") + " spread over two lines";
        case Finding::lone_value: return count_of(n, "lone value", "lone values");
        case Finding::empty_value: return count_of(n, "empty value", "empty values");
        case Finding::outside: return count_of(n, "pair", "pairs") + " outside the grid";
        case Finding::class_edge: return count_of(n, "pair", "pairs") + " on a class edge";
        case Finding::not_a_number: return count_of(n, "word", "words");
    }
    return {};
}

// The exact value of a float in decimals ("0.800000011920928955078125"), cut at 12 decimals.
std::string exact_text(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12f", static_cast<double>(v));
    std::string t(text);
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
}

void write_record_findings(std::ostream& out, const RecordScan& r) {
    std::string where = "list line " + std::to_string(r.line);
    if (!trimmed(r.record).empty()) where.append(" ").append(quoted(trimmed(r.record)));
    for (const RecordFinding f : r.findings) {
        switch (f) {
            case RecordFinding::blank_name:
                out << where << ": a blank line: xybinner looks for the sample file "
                    << quoted(trimmed(r.input)) << "\n";
                break;
            case RecordFinding::short_name:
                out << where << ": shorter than 20 characters, so xybinner looks for the sample file "
                    << quoted(trimmed(r.input)) << "\n";
                break;
            case RecordFinding::not_txt:
                out << where << ": columns 17-20 are not \".txt\"; xybinner reads " << quoted(trimmed(r.input))
                    << " all the same\n";
                break;
            case RecordFinding::same_stem:
                out << where << ": its first 16 characters are those of list line " << r.same_stem_as
                    << ", so its grid file " << quoted(trimmed(r.output))
                    << " exists by then: xybinner stops here (open: 'new' file exists)\n";
                break;
            case RecordFinding::grid_exists:
                out << where << ": the grid file " << quoted(trimmed(r.output))
                    << " exists already: xybinner stops here until it is removed\n";
                break;
            case RecordFinding::not_a_file:
                out << where << ": the sample file " << quoted(trimmed(r.input))
                    << " is a device or a FIFO, not a file: xybinner may read it without end; not scanned\n";
                break;
            case RecordFinding::sample_missing:
                out << where << ": xybinner stops here: " << r.open_message << "\n";
                break;
        }
    }
}

// The first places of every kind in the order of the file's lines, then how many there are in all.
void write_sample_findings(std::ostream& out, const RecordScan& r, const ClassEdges* edges) {
    const SampleScan& s = *r.sample;
    std::vector<std::pair<Place, Finding>> shown;
    std::set<std::int64_t> lines;
    for (std::size_t k = 0; k < finding_kinds; ++k) {
        for (const Place& p : s.findings[k].first) {
            shown.emplace_back(p, static_cast<Finding>(k));
            lines.insert(p.first_line);
        }
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first.first_line < b.first.first_line; });
    const std::string file = trimmed(r.input);
    const auto text = quoted_lines(file, lines);
    for (const auto& [p, kind] : shown) {
        out << file << " " << lines_text(p);
        std::optional<std::string> line;
        if (const auto found = text.find(p.first_line); found != text.end()) {
            line = found->second;
            std::string shown_text = *line;
            if (p.first_line == 1 && shown_text.rfind(byte_order_mark, 0) == 0) shown_text.erase(0, byte_order_mark.size());
            out << " " << quoted(shown_text);
        }
        out << ": " << explain(kind, p, line, edges) << "\n";
    }
    for (std::size_t k = 0; k < finding_kinds; ++k) {
        const Tally& t = s.findings[k];
        if (t.count > static_cast<std::int64_t>(t.first.size())) {
            out << file << ": " << summary(static_cast<Finding>(k), t.count) << " in all\n";
        }
    }
    if (!s.stopped.empty() && s[Finding::not_a_number].count == 0) {
        out << file << ": xybinner stops here: " << s.stopped << "\n";
    } else if (!s.ended.empty()) {
        out << file << ": the scan stops here: " << s.ended << "\n";
    }
}

struct Row {
    std::string name, pairs, x_min, x_max, y_min, y_max, outside;
};

Row sample_row(const std::string& name, std::int64_t pairs, const Range& x, const Range& y, std::int64_t outside) {
    auto cell = [](const Range& r, float v) { return r.empty() ? std::string("-") : number(v); };
    return {name, std::to_string(pairs), cell(x, x.min), cell(x, x.max), cell(y, y.min), cell(y, y.max),
            std::to_string(outside)};
}

void write_row(std::ostream& out, const Row& row, bool with_grid) {
    char line[256];
    std::snprintf(line, sizeof line, "%-22s %9s %10s %10s %10s %10s", row.name.c_str(), row.pairs.c_str(),
                  row.x_min.c_str(), row.x_max.c_str(), row.y_min.c_str(), row.y_max.c_str());
    out << line;
    if (with_grid) {
        std::snprintf(line, sizeof line, " %12s", row.outside.c_str());
        out << line;
    }
    out << "\n";
}

// The grid's limits as the answers were typed: nx times the width typed, in decimals.
std::string typed_or(const std::string& typed, float read) { return typed.empty() ? number(read) : typed; }

std::string grid_end(const std::string& width_typed, float width, std::int32_t n) {
    const std::string exact = decimal_times(typed_or(width_typed, width), n);
    return exact.empty() ? number(static_cast<double>(n) * width) : exact;
}

void write_grid(std::ostream& out, const std::optional<GridExtent>& grid, const TypedGrid& typed) {
    if (!grid) {
        out << "No grid given: the pairs' ranges only (xyscan LIST XMAX YMAX [DX DY] counts them too).\n";
    } else if (grid->has_classes()) {
        out << "Grid: X from 0 to " << grid_end(typed.dx, grid->dx(), grid->nx()) << " in " << grid->nx()
            << " classes of " << typed_or(typed.dx, grid->dx()) << ", Y from 0 to "
            << grid_end(typed.dy, grid->dy(), grid->ny()) << " in " << grid->ny() << " classes of "
            << typed_or(typed.dy, grid->dy()) << ".\n";
    } else {
        out << "Grid: X from 0 up to " << typed_or(typed.xmax, static_cast<float>(grid->x_end()))
            << ", Y from 0 up to " << typed_or(typed.ymax, static_cast<float>(grid->y_end()))
            << " (the limits excluded).\n";
    }
}

// Which converter build reads the grid files, and what its scaling options then write.
void write_build_fit(std::ostream& out, const GridExtent& grid) {
    const struct {
        const char* program;
        std::int32_t ny;
        float dx, dy;
        const char* centres;
    } builds[] = {{"cubestacker4", 27, 1, 2, "X 0.5 to 13.5, Y 1 to 53"},
                  {"cubestacker3", 16, 50, 100, "X 25 to 675, Y 50 to 1550"}};
    for (const auto& b : builds) {
        if (grid.nx() != 14 || grid.ny() != b.ny) continue;
        out << "The grid fits " << b.program << " (14 X and " << b.ny << " Y classes: grid files of " << b.ny
            << " records of 14 counts, with converter output requested).";
        if (grid.dx() == b.dx && grid.dy() == b.dy) {
            out << " Its classes are the build's own: every scaling option gives the true X and Y.\n";
        } else {
            out << " Scaling option 1 gives X and Y as fractions of the largest class centre, right for any"
                   " widths; options 2 and 3 write the build's centres (" << b.centres << "), not this grid's.\n";
        }
        return;
    }
    out << "The grid fits neither converter: cubestacker4 reads 14 X and 27 Y classes, cubestacker3 14 X and 16 Y.\n";
}

// The smallest limits that would count every pair, or the lower bound that they must exceed.
void write_limits(std::ostream& out, const Range& x, const Range& y, std::int64_t negative,
                  const std::optional<GridExtent>& grid, const TypedGrid& typed) {
    if (x.empty()) return;
    if (negative > 0) {
        out << count_of(negative, "pair has", "pairs have") << " a negative X or Y, which no grid counts.\n";
    }
    const std::string every = negative > 0 ? "every other pair" : "every pair";
    if (grid && grid->has_classes()) {
        const auto kx = classes_to_cover(std::max(x.max, 0.0f), grid->dx());
        const auto ky = classes_to_cover(std::max(y.max, 0.0f), grid->dy());
        if (kx && ky) {
            out << "The smallest limits that count " << every << " with these widths: XMAX "
                << grid_end(typed.dx, grid->dx(), static_cast<std::int32_t>(*kx)) << " and YMAX "
                << grid_end(typed.dy, grid->dy(), static_cast<std::int32_t>(*ky)) << " (" << *kx << " and " << *ky
                << " classes";
            if (*kx > 10000 || *ky > 10000) out << "; xybinner takes at most 10000";
            out << ").\n";
            return;
        }
    }
    out << (negative > 0 ? "Every other pair" : "Every pair") << " is counted with XMAX above " << number(x.max)
        << " and YMAX above " << number(y.max) << ".\n";
}

void write_class_edges(std::ostream& out, std::int64_t count, const GridExtent& grid) {
    if (count == 0) return;
    out << count_of(count, "pair lies", "pairs lie")
        << " in another class than decimal arithmetic gives from the printed bounds: xybinner's bounds are"
           " multiples of the width as single precision holds it (" << number(grid.dx()) << " is "
        << exact_text(grid.dx()) << ", " << number(grid.dy()) << " is " << exact_text(grid.dy())
        << "). Widths exact in binary (such as 2, 1, 0.5, 0.25, 5, 50) count as decimals do.\n";
}

}  // namespace

int record_status(const RecordScan& r) {
    if (stops(r)) return 2;
    if (!r.sample) return 0;
    for (std::size_t k = 0; k < finding_kinds; ++k) {
        // A pair on a class edge is counted, only not where its printed bounds put it.
        if (static_cast<Finding>(k) != Finding::class_edge && r.sample->findings[k].count > 0) return 1;
    }
    return 0;
}

Report::Report(std::ostream& out, std::string_view list_name, const std::optional<GridExtent>& grid,
               const TypedGrid& typed, const ClassEdges* edges)
    : out_(out), grid_(grid), typed_(typed), edges_(edges) {
    out_ << "Sample list " << quoted(list_name) << ".\n";
    write_grid(out_, grid_, typed_);
    if (grid_ && grid_->has_classes()) write_build_fit(out_, *grid_);
    out_ << "\n";
    write_row(out_, {"sample file", "pairs", "X min", "X max", "Y min", "Y max", "not counted"}, grid_.has_value());
}

void Report::record(const RecordScan& r) {
    status_ = std::max(status_, record_status(r));
    const bool with_grid = grid_.has_value();
    std::ostringstream findings;
    write_record_findings(findings, r);
    if (!r.sample) {
        write_row(out_, {trimmed(r.input), "-", "-", "-", "-", "-", "-"}, with_grid);
    } else {
        const SampleScan& s = *r.sample;
        write_row(out_, sample_row(trimmed(r.input), s.pairs, s.x, s.y, s[Finding::outside].count), with_grid);
        pairs_ += s.pairs;
        outside_ += s[Finding::outside].count;
        negative_ += s.negative;
        class_edges_ += s[Finding::class_edge].count;
        if (!s.x.empty()) {
            x_.add(s.x.min), x_.add(s.x.max);
            y_.add(s.y.min), y_.add(s.y.max);
        }
        write_sample_findings(findings, r, edges_);
    }
    // The findings follow the table; past a bound only their number is kept, so that memory
    // does not grow with the list.
    const std::string text = findings.str();
    const auto lines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
    if (findings_.size() + text.size() <= max_findings_bytes) {
        findings_ += text;
    } else {
        findings_left_out_ += lines;
    }
}

int Report::finish(const ListScan& scan) {
    if (scan.folder_read_only) status_ = 2;
    write_row(out_, sample_row("total", pairs_, x_, y_, outside_), grid_.has_value());
    out_ << "\n" << findings_;
    if (findings_left_out_ > 0) out_ << "... and " << count_of(findings_left_out_, "more finding", "more findings") << " not shown.\n";
    if (scan.folder_read_only) {
        out_ << "This folder cannot be written: xybinner stops at the first sample, when it creates its grid file.\n";
    }
    if (!findings_.empty() || findings_left_out_ > 0 || scan.folder_read_only) out_ << "\n";
    out_ << "The list holds " << count_of(scan.records, "record", "records") << ".\n";
    if (grid_) out_ << outside_ << " of " << count_of(pairs_, "pair", "pairs") << " outside the grid.\n";
    write_limits(out_, x_, y_, negative_, grid_, typed_);
    if (grid_ && grid_->has_classes()) write_class_edges(out_, class_edges_, *grid_);
    switch (status_) {
        case 0: out_ << "Every pair would be counted as its line gives it.\n"; break;
        case 1: out_ << "Some pairs or values would not be counted as they stand: see above.\n"; break;
        default: out_ << "xybinner would stop before the end of the list: see above.\n"; break;
    }
    return status_;
}

}  // namespace scanner
