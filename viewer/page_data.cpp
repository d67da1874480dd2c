// Writes the page's data: shared grids, and of each sample its records with F other than 0.
#include "page_data.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "json_text.h"
#include "variant.h"

namespace viewer {

namespace {

// The X and Y of each place in a run of records; `held` is false where no record lies yet.
struct SharedGrid {
    std::vector<double> x, y;
    std::vector<bool> held;
};

// The place of each record of the sample in its run: its line less the sample's first line.
std::size_t place_of(const Sample& sample, const PointRecord& record) {
    return static_cast<std::size_t>(record.line - sample.records.front().line);
}

// True when every record of the sample lies where the grid has the same X and Y, or nothing.
bool fits(const SharedGrid& grid, const Sample& sample) {
    for (const PointRecord& record : sample.records) {
        const std::size_t place = place_of(sample, record);
        if (place < grid.held.size() && grid.held[place] && (grid.x[place] != record.x || grid.y[place] != record.y))
            return false;
    }
    return true;
}

void add_to(SharedGrid& grid, const Sample& sample) {
    for (const PointRecord& record : sample.records) {
        const std::size_t place = place_of(sample, record);
        if (place >= grid.held.size()) {
            grid.x.resize(place + 1, 0);
            grid.y.resize(place + 1, 0);
            grid.held.resize(place + 1, false);
        }
        grid.x[place] = record.x;
        grid.y[place] = record.y;
        grid.held[place] = true;
    }
}

// Samples of one stack share one grid or a few: a sample is tried on the grids used last, a
// bounded number of them, so that a stack of ever new grids costs no more than a few passes.
constexpr std::size_t grids_tried = 8;

// The grid of each sample, and the grids.
std::vector<std::size_t> share_grids(const Stack& stack, std::vector<SharedGrid>& grids) {
    std::vector<std::size_t> grid_of;
    std::vector<std::size_t> recent;  // grid numbers, the one used last first
    for (const Sample& sample : stack.samples) {
        std::size_t chosen = grids.size();
        for (std::size_t k = 0; k < recent.size() && chosen == grids.size(); ++k)
            if (fits(grids[recent[k]], sample)) chosen = recent[k];
        if (chosen == grids.size()) grids.emplace_back();
        add_to(grids[chosen], sample);
        grid_of.push_back(chosen);
        std::erase(recent, chosen);
        recent.insert(recent.begin(), chosen);
        if (recent.size() > grids_tried) recent.pop_back();
    }
    return grid_of;
}

template <typename Item, typename Text>
void write_list(std::ostream& out, const std::vector<Item>& items, Text text) {
    out << '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out << ',';
        text(items[i], i);
    }
    out << ']';
}

// The grid's places with the centres the view shows for their classes.
void write_grid(std::ostream& out, const SharedGrid& grid, const ClassAxes& axes) {
    const auto coordinate = [&](const std::vector<double>& values, const ClassAxis& axis) {
        write_list(out, values, [&](double value, std::size_t i) {
            out << (grid.held[i] ? json_number(axis.centre[axis.class_of(value)]) : "null");
        });
    };
    out << "{\"x\":";
    coordinate(grid.x, axes.x);
    out << ",\"y\":";
    coordinate(grid.y, axes.y);
    out << '}';
}

// The sum of F over each class of the axis: the sample's counts on that axis alone (its
// grid's row or column sums; in % of its specimens for the normalised variants). F has two
// decimals, so the sums are written with two.
std::vector<double> class_sums(const Sample& sample, const ClassAxis& axis, double PointRecord::*value) {
    std::vector<double> sums(axis.read.size(), 0.0);
    for (const PointRecord& record : sample.records) sums[axis.class_of(record.*value)] += record.f;
    for (double& sum : sums) sum = std::round(sum * 100) / 100 + 0.0;
    return sums;
}

void write_sample(std::ostream& out, const Sample& sample, std::size_t grid, const Stack& stack,
                  const PageOptions& options, const ClassAxes& axes) {
    const long first = sample.records.front().line;
    std::vector<long> gaps;
    std::vector<const PointRecord*> counted;
    long expected = first;
    for (const PointRecord& record : sample.records) {
        for (; expected < record.line; ++expected) gaps.push_back(expected - first);
        expected = record.line + 1;
        if (record.f != 0) counted.push_back(&record);
    }
    out << "{\"name\":" << json_string(sample.label.empty() ? sample.name : sample.label) << ",\"file\":" << json_string(base_name(sample.file))
        << ",\"age\":" << json_string(age_text(sample, stack.variant, options.max_age))
        << ",\"z\":" << json_number(sample.z) << ",\"grid\":" << grid << ",\"line\":" << first
        << ",\"n\":" << expected - first << ",\"gaps\":";
    write_list(out, gaps, [&](long place, std::size_t) { out << place; });
    out << ",\n\"at\":";
    write_list(out, counted, [&](const PointRecord* record, std::size_t) { out << record->line - first; });
    out << ",\n\"f\":";
    write_list(out, counted, [&](const PointRecord* record, std::size_t) { out << json_number(record->f); });
    const auto number = [&](double value, std::size_t) { out << json_number(value); };
    out << ",\n\"stem\":" << json_string(sample.name) << ",\"ridges\":{\"x\":";
    write_list(out, class_sums(sample, axes.x, &PointRecord::x), number);
    out << ",\"y\":";
    write_list(out, class_sums(sample, axes.y, &PointRecord::y), number);
    out << "}}";
}

}  // namespace

void write_page_data(std::ostream& out, const Stack& stack, const PageOptions& options, const ClassAxes& axes) {
    std::vector<SharedGrid> grids;
    const std::vector<std::size_t> grid_of = share_grids(stack, grids);
    const VariantText& text = text_of(stack.variant);
    const auto number = [&](double value, std::size_t) { out << json_number(value); };
    out << "{\"title\":" << json_string(options.title) << ",\n\"axes\":{\"x\":" << json_string(axes.x.title)
        << ",\"y\":" << json_string(axes.y.title) << ",\"z\":" << json_string(text.z) << ",\"f\":" << json_string(text.f)
        << "},\n\"classes\":{\"measured\":" << (axes.measured ? "true" : "false") << ",\"x\":";
    write_list(out, axes.x.centre, number);
    out << ",\"y\":";
    write_list(out, axes.y.centre, number);
    out << "},\n\"skipped\":" << stack.skipped.size() << ",\n\"grids\":[";
    for (std::size_t k = 0; k < grids.size(); ++k) {
        out << (k ? ",\n" : "\n");
        write_grid(out, grids[k], axes);
    }
    out << "],\n\"samples\":[";
    for (std::size_t k = 0; k < stack.samples.size(); ++k) {
        out << (k ? ",\n" : "\n");
        write_sample(out, stack.samples[k], grid_of[k], stack, options, axes);
    }
    out << "]";
    if (!options.stats.empty()) {
        out << ",\n\"stats\":{\"columns\":";
        write_list(out, stats_columns, [&](const std::string& column, std::size_t) { out << json_string(column); });
        out << ",\"rows\":[";
        for (std::size_t k = 0; k < options.stats.size(); ++k) {
            const StatsRow& row = options.stats[k];
            out << (k ? ",\n" : "\n") << "{\"sample\":" << json_string(row.sample) << ",\"stem\":" << json_string(row.stem)
                << ",\"values\":";
            write_list(out, row.values, [&](const std::optional<double>& value, std::size_t) {
                out << (value ? json_number(*value) : "null");
            });
            out << '}';
        }
        out << "]}";
    }
    out << "}";
}

}  // namespace viewer
