// Writes the scan's report as plain text: a table of the samples, then the findings in list order.
#include "report.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "grid_summary.h"
#include "quoted_lines.h"
#include "report_text.h"
#include "rules/missing_words.h"
#include "word_kinds.h"

namespace scanner {

namespace {

// Only blanks at the end are padding; leading and inner blanks are part of a file's name and stay.
// "ab  " has its last non-blank at index 1 and gives the first 2 characters. A name of blanks
// alone gives an empty string, which write_record_findings tests for.
std::string trimmed(std::string_view name) {
    const auto end = name.find_last_not_of(' ');
    return std::string(name.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// Whether xybinner would end its run at this record. Every record finding counts except not_txt,
// so a new kind added to RecordFinding counts as a stop unless it is excepted here as well.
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

// What a finding means for the pair, and its usual cause; line_text: the line, when it could
// be quoted.
std::string explain(Finding kind, const Place& p, const std::optional<std::string>& line_text,
                    const ClassEdges* edges) {
    // `edges` may be null for every kind but class_edge, which dereferences it: the report must be
    // given the same ClassEdges as the scan that found the places. Only not_a_number uses
    // line_text.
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
            return word_text(p.first_line, line_text) +
                   ": xybinner stops the run here; the scan goes on as if the line were not there";
        case Finding::class_edge:
            return pair_text(p) + " lies on a class edge: " + edges->which(p.x, p.y) +
                   " as decimal arithmetic gives it from the printed bounds";
    }
    return {};
}

// The text for the closing "in all" line, used when a sample has more places of a kind than were
// kept, as in "12 pairs outside the grid in all".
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

// Writes one line for each finding, in the order in which scan_list added them. Report::record
// counts line ends to learn how many findings a text holds, so a message must end with one line
// end and contain no other.
void write_record_findings(std::ostream& out, const RecordScan& r) {
    std::string where = "list line " + std::to_string(r.line);
    // A blank record has no name to quote, so its findings start with the list line's number
    // alone.
    if (!trimmed(r.record).empty()) where.append(" ").append(quoted(trimmed(r.record)));
    for (const RecordFinding f : r.findings) {
        switch (f) {
            case RecordFinding::blank_name:
                // Trimming takes blanks from the end only, so the sixteen blanks before ".txt"
                // stay visible between the quotes.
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
            case RecordFinding::list_bom:
                out << "list line 1: the list starts with a byte-order mark (the bytes EF BB BF), which becomes part "
                       "of the first sample's name: save the list as plain text without it\n";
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
    // The caller must have checked that the record has a sample; Report::record calls this only
    // then.
    const SampleScan& s = *r.sample;
    std::vector<std::pair<Place, Finding>> shown;
    std::set<std::int64_t> lines;
    // The findings are indexed by the value of Finding, so `k` converts straight back to the kind.
    // One line may appear under several kinds.
    for (std::size_t k = 0; k < finding_kinds; ++k) {
        for (const Place& p : s.findings[k].first) {
            shown.emplace_back(p, static_cast<Finding>(k));
            lines.insert(p.first_line);
        }
    }
    // The places were gathered kind by kind. A stable sort on the line number puts them in file
    // order and keeps the order of the kinds for places on the same line.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first.first_line < b.first.first_line; });
    const std::string file = trimmed(r.input);
    // One pass over the file fetches all the lines to quote, and with no places the file is not
    // opened at all. A line that cannot be fetched is missing from the map, and its finding is
    // then written without a quotation.
    const auto text = quoted_lines(file, lines);
    for (const auto& [p, kind] : shown) {
        out << file << " " << lines_text(p);
        std::optional<std::string> line;
        if (const auto found = text.find(p.first_line); found != text.end()) {
            line = found->second;
            // The byte-order mark is taken from the copy that is shown, while explain still gets
            // the line with it. The cut to 40 characters came earlier and counted the mark's three
            // bytes, so a long first line shows 37 characters and "...".
            std::string shown_text = *line;
            if (p.first_line == 1 && shown_text.rfind(rules::byte_order_mark, 0) == 0)
                shown_text.erase(0, rules::byte_order_mark.size());
            out << " " << quoted(shown_text);
        }
        out << ": " << explain(kind, p, line, edges) << "\n";
    }
    for (std::size_t k = 0; k < finding_kinds; ++k) {
        const Tally& t = s.findings[k];
        // The total is written only when places were left out: 12 found with 5 kept gives a line,
        // 3 found with 3 kept does not, since each was listed above.
        if (t.count > static_cast<std::int64_t>(t.first.size())) {
            out << file << ": " << summary(static_cast<Finding>(k), t.count) << " in all\n";
        }
    }
    // A word that is not a number already has its own line saying that xybinner stops there, so
    // `stopped` is written only when no such word was counted. In that case `ended` is not written
    // as well.
    if (!s.stopped.empty() && s[Finding::not_a_number].count == 0) {
        out << file << ": xybinner stops here: " << s.stopped << "\n";
    } else if (!s.ended.empty()) {
        out << file << ": the scan stops here: " << s.ended << "\n";
    }
}

// Cells are text, so that the column titles, the samples, the samples that were not scanned ("-")
// and the total all go through write_row.
struct Row {
    std::string name, pairs, x_min, x_max, y_min, y_max, outside;
};

Row sample_row(const std::string& name, std::int64_t pairs, const Range& x, const Range& y, std::int64_t outside) {
    // An empty range has no least or largest value to print, so it shows "-"; this also holds for
    // the total when no pair was read.
    auto cell = [](const Range& r, float v) { return r.empty() ? std::string("-") : number(v); };
    return {name, std::to_string(pairs), cell(x, x.min), cell(x, x.max), cell(y, y.min), cell(y, y.max),
            std::to_string(outside)};
}

void write_row(std::ostream& out, const Row& row, bool with_grid) {
    char line[256];
    // The widths are minimums: a longer cell pushes the rest of its row to the right and is not
    // cut, unless the row outgrows the buffer, where snprintf stops. At its normal width this part
    // takes 22 + 10 + 4 * 11 = 76 characters.
    std::snprintf(line, sizeof line, "%-22s %9s %10s %10s %10s %10s", row.name.c_str(), row.pairs.c_str(),
                  row.x_min.c_str(), row.x_max.c_str(), row.y_min.c_str(), row.y_max.c_str());
    out << line;
    if (with_grid) {
        std::snprintf(line, sizeof line, " %12s", row.outside.c_str());
        out << line;
    }
    out << "\n";
}

}  // namespace

// The status of one record, the gravest case first: 2 when xybinner would stop, 1 when some value
// would not count as typed, 0 otherwise. A sample with 40 pairs on class edges and nothing else
// gives 0; one pair outside the grid makes it 1.
int record_status(const RecordScan& r) {
    if (stops(r)) return 2;
    // Guards the dereference below. scan_list leaves the sample out only together with a finding
    // that stops the run, so such a record has already returned 2.
    if (!r.sample) return 0;
    for (std::size_t k = 0; k < finding_kinds; ++k) {
        // A pair on a class edge is counted, only not where its printed bounds put it.
        if (static_cast<Finding>(k) != Finding::class_edge && r.sample->findings[k].count > 0) return 1;
    }
    return 0;
}

// Constructing the report prints everything above the first row, so it must not happen before the
// output is wanted. `edges` is kept as a pointer and not owned: the caller keeps it alive until
// the last call of record.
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
    // The status only ever rises: once a record gives 2, later records with 0 or 1 cannot lower
    // it.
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
        // The least and largest value of a sample are enough to widen the total's range: 1 to 60
        // joined by 0.5 to 12 becomes 0.5 to 60. X stands for both axes here, since values come in
        // pairs.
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
    // A record's text is kept whole or left out whole. A shorter text may still fit after a longer
    // one was left out: with 100 bytes free, 250 bytes are dropped and the next 80 are kept. The
    // findings left out are therefore not always the last ones.
    if (findings_.size() + text.size() <= max_findings_bytes) {
        findings_ += text;
    } else {
        findings_left_out_ += lines;
    }
}

// To be called once, after the last record. It closes the table with the total, writes the
// findings held back until then, and returns the status that main exits with unless the list or
// the output failed.
int Report::finish(const ListScan& scan) {
    // Set before anything is written, because the closing sentence depends on it. It overrides the
    // records' own status, so samples without a finding still end in 2.
    if (scan.folder_read_only) status_ = 2;
    write_row(out_, sample_row("total", pairs_, x_, y_, outside_), grid_.has_value());
    out_ << "\n" << findings_;
    if (findings_left_out_ > 0)
        out_ << "... and " << count_of(findings_left_out_, "more finding", "more findings") << " not shown.\n";
    if (scan.folder_read_only) {
        out_ << "This folder cannot be written: xybinner stops at the first sample, when it creates its grid file.\n";
    }
    // The empty line after the table is already there; a second one is needed only when findings
    // or the folder's message came between.
    if (!findings_.empty() || findings_left_out_ > 0 || scan.folder_read_only) out_ << "\n";
    out_ << "The list holds " << count_of(scan.records, "record", "records") << ".\n";
    if (grid_) out_ << outside_ << " of " << count_of(pairs_, "pair", "pairs") << " outside the grid.\n";
    if (grid_ && grid_->has_classes()) write_spread(out_, x_, y_, *grid_);
    // Called without a grid too, so that a scan given only the list still learns which limits its
    // pairs need.
    write_limits(out_, x_, y_, negative_, grid_, typed_);
    if (grid_ && grid_->has_classes()) write_class_edges(out_, class_edges_, *grid_);
    // The closing sentence and the returned status come from the same value, so text and exit
    // status agree; the default case is status 2.
    switch (status_) {
        case 0: out_ << "Every pair would be counted as its line gives it.\n"; break;
        case 1: out_ << "Some pairs or values would not be counted as they stand: see above.\n"; break;
        default: out_ << "xybinner would stop before the end of the list: see above.\n"; break;
    }
    return status_;
}

}  // namespace scanner
