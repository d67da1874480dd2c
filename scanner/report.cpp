// Writes the scan's report as plain text: a table of the samples, then the findings in list order.
#include "report.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "quoted_lines.h"

namespace scanner {

namespace {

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

// What a finding means for the pair, and its usual cause.
std::string explain(Finding kind, const Place& p) {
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
            return "not a number (a header line or a word?): xybinner stops the run here; the rest of "
                   "this file is not scanned";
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
        case Finding::not_a_number: return count_of(n, "word", "words");
    }
    return {};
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
            case RecordFinding::sample_missing:
                out << where << ": xybinner stops here: " << r.open_message << "\n";
                break;
        }
    }
}

// The first places of every kind in the order of the file's lines, then how many there are in all.
void write_sample_findings(std::ostream& out, const RecordScan& r) {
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
        if (const auto found = text.find(p.first_line); found != text.end()) out << " " << quoted(found->second);
        out << ": " << explain(kind, p) << "\n";
    }
    for (std::size_t k = 0; k < finding_kinds; ++k) {
        const Tally& t = s.findings[k];
        if (t.count > static_cast<std::int64_t>(t.first.size())) {
            out << file << ": " << summary(static_cast<Finding>(k), t.count) << " in all\n";
        }
    }
    if (!s.stopped.empty() && s[Finding::not_a_number].count == 0) {
        out << file << ": xybinner stops here: " << s.stopped << "\n";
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

void write_grid(std::ostream& out, const std::optional<GridExtent>& grid) {
    if (!grid) {
        out << "No grid given: the pairs' ranges only (xyscan LIST XMAX YMAX [DX DY] counts them too).\n";
    } else if (grid->has_classes()) {
        out << "Grid: X from 0 to " << number(grid->x_end()) << " in " << grid->nx() << " classes of "
            << number(grid->dx()) << ", Y from 0 to " << number(grid->y_end()) << " in " << grid->ny()
            << " classes of " << number(grid->dy()) << ".\n";
    } else {
        out << "Grid: X from 0 up to " << number(grid->x_end()) << ", Y from 0 up to " << number(grid->y_end())
            << " (the limits excluded).\n";
    }
}

// The smallest limits that would count every pair, or the lower bound that they must exceed.
void write_limits(std::ostream& out, const Range& x, const Range& y, std::int64_t negative,
                  const std::optional<GridExtent>& grid) {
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
                << number(static_cast<double>(*kx) * grid->dx()) << " and YMAX "
                << number(static_cast<double>(*ky) * grid->dy()) << " (" << *kx << " and " << *ky << " classes";
            if (*kx > 10000 || *ky > 10000) out << "; xybinner takes at most 10000";
            out << ").\n";
            return;
        }
    }
    out << (negative > 0 ? "Every other pair" : "Every pair") << " is counted with XMAX above " << number(x.max) << " and YMAX above " << number(y.max) << ".\n";
}

}  // namespace

int exit_status(const ListScan& scan) {
    if (!scan.error.empty()) return 2;
    int status = 0;
    for (const RecordScan& r : scan.records) {
        if (stops(r)) return 2;
        if (!r.sample) continue;
        for (const Tally& t : r.sample->findings) {
            if (t.count > 0) status = 1;
        }
    }
    return status;
}

void write_report(std::ostream& out, std::string_view list_name, const ListScan& scan,
                  const std::optional<GridExtent>& grid) {
    out << "Sample list " << quoted(list_name) << ": " << scan.records.size() << " records.\n";
    write_grid(out, grid);
    out << "\n";
    const bool with_grid = grid.has_value();
    write_row(out, {"sample file", "pairs", "X min", "X max", "Y min", "Y max", "not counted"}, with_grid);
    Range x, y;
    std::int64_t pairs = 0, outside = 0, negative = 0;
    for (const RecordScan& r : scan.records) {
        if (!r.sample) {
            write_row(out, {trimmed(r.input), "-", "-", "-", "-", "-", "-"}, with_grid);
            continue;
        }
        const SampleScan& s = *r.sample;
        write_row(out, sample_row(trimmed(r.input), s.pairs, s.x, s.y, s[Finding::outside].count), with_grid);
        pairs += s.pairs;
        outside += s[Finding::outside].count;
        negative += s.negative;
        if (!s.x.empty()) {
            x.add(s.x.min), x.add(s.x.max);
            y.add(s.y.min), y.add(s.y.max);
        }
    }
    write_row(out, sample_row("total", pairs, x, y, outside), with_grid);

    std::ostringstream findings;
    for (const RecordScan& r : scan.records) {
        write_record_findings(findings, r);
        if (r.sample) write_sample_findings(findings, r);
    }
    out << "\n" << findings.str();
    if (!findings.str().empty()) out << "\n";
    if (grid) out << outside << " of " << count_of(pairs, "pair", "pairs") << " outside the grid.\n";
    write_limits(out, x, y, negative, grid);
    switch (exit_status(scan)) {
        case 0: out << "Every pair would be counted as its line gives it.\n"; break;
        case 1: out << "Some pairs or values would not be counted as they stand: see above.\n"; break;
        default: out << "xybinner would stop before the end of the list: see above.\n"; break;
    }
}

}  // namespace scanner
