// gridder_floor: the least a program must do to write the gridder's grid files, as a yardstick.
//
// Usage: gridder_floor from_chars|short_decimals XMAX YMAX DX DY LIST ANSWER
//
// The same job as xybinner with the same answers, without the dialogue and the record I/O
// runtime: each sample file is read whole, every value is converted to the nearest double
// (std::from_chars, or first the exact short-decimal path) and then to single precision,
// the pairs are counted with the gridder's own cell search, and the grid file is written in
// the form ANSWER chooses with std::to_chars. It reads only what the benchmark writes: two
// values a line, separated by blanks, tabs or a comma, without null values, slashes or repeat
// counts; the benchmark checks its grid files against the gridder's.
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "class_count.h"
#include "floor_edits.h"
#include "floor_files.h"
#include "frequency_grid.h"
#include "short_decimal.h"

namespace {

using bench::append_f;
using bench::append_i;
using bench::ListRecord;
using gridder::FrequencyGrid;

constexpr std::array<bool, 256> separators = [] {
    std::array<bool, 256> table{};
    for (const char c : std::string_view(" \t,\r\n")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool is_separator(char c) { return separators[static_cast<unsigned char>(c)]; }

// The nearest double, then single precision, as list-directed input reads a real.
float to_real(std::string_view text, bool short_decimals) {
    double v = 0;
    if (short_decimals && bench::short_decimal(text.data(), text.data() + text.size(), v)) {
        return static_cast<float>(v);
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) bench::fail("not a number", text);
    return static_cast<float>(v);
}

void count_pairs(std::string_view text, bool short_decimals, FrequencyGrid& grid) {
    const char* p = text.data();
    const char* const end = p + text.size();
    bool have_x = false;
    float x = 0;
    for (;;) {
        while (p != end && is_separator(*p)) ++p;
        if (p == end) break;
        const char* first = p;
        while (p != end && !is_separator(*p)) ++p;
        const float value = to_real(std::string_view(first, static_cast<std::size_t>(p - first)), short_decimals);
        if (have_x) grid.count(x, value);
        x = value;
        have_x = !have_x;
    }
}

void write_converter_ready(const FrequencyGrid& grid, bench::NewFile& out) {
    for (std::int32_t j = 1; j <= grid.ny(); ++j) {
        ListRecord record(out);
        const auto row = grid.row(j);
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) record.text(",");
            record.integer(row[i]);
        }
        record.end();
    }
}

// Header and rows have 100 classes to a line: their formats end in a group repeated 100 times.
void write_labelled(const FrequencyGrid& grid, std::string_view output, bench::NewFile& out) {
    out.write(output);
    out.write("\nDeltaX, DeltaY, Number of X-intervals, Number Y-intervals:\n");
    ListRecord widths(out);
    widths.real(grid.dx());
    widths.text(",");
    widths.real(grid.dy());
    widths.text(",");
    widths.integer(grid.nx());
    widths.text(",");
    widths.integer(grid.ny());
    widths.end();
    out.write(" \nDY I, DX -,");
    for (std::int32_t i = 1; i <= grid.nx(); ++i) {
        if (i > 1 && (i - 1) % 100 == 0) out.write("\n");
        append_f(out, grid.labelx(i) - grid.dx(), 6, 1);
        out.write("-");
        append_f(out, grid.labelx(i), 6, 1);
        out.write(",");
    }
    out.write("\n  \n");
    for (std::int32_t j = 1; j <= grid.ny(); ++j) {
        append_f(out, grid.labely(j) - grid.dy(), 6, 1);
        out.write("-");
        append_f(out, grid.labely(j), 6, 1);
        out.write(" :  ");
        const auto row = grid.row(j);
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0 && i % 100 == 0) out.write("\n");
            append_i(out, row[i], 4);
            if (i + 1 < row.size()) out.write(",");
        }
        out.write("\n");
    }
}

std::string trim_right(std::string name) {
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

float answer_real(const char* text) { return to_real(text, false); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        bench::fail("usage: gridder_floor from_chars|short_decimals XMAX YMAX DX DY LIST ANSWER", "arguments");
    }
    const std::string_view mode = argv[1];
    if (mode != "from_chars" && mode != "short_decimals") bench::fail("unknown conversion", mode);
    const bool short_decimals = mode == "short_decimals";
    const float dx = answer_real(argv[4]);
    const float dy = answer_real(argv[5]);
    const auto nx = gridder::class_count(answer_real(argv[2]), dx);
    const auto ny = gridder::class_count(answer_real(argv[3]), dy);
    if (!nx || !ny || *nx < 1 || *ny < 1 || *nx > gridder::max_classes || *ny > gridder::max_classes) {
        bench::fail("no grid of 1 to 10000 classes", "answers");
    }
    const bool converter_ready = std::string_view(argv[7]) == "1";

    std::string text;
    FrequencyGrid grid(dx, dy, *nx, *ny);
    // The stem: the record's first 16 columns, blank-filled.
    for (const std::string& record : bench::list_records(argv[6], 16)) {
        const std::string output = record + "_grd.txt";
        bench::read_whole(trim_right(record + ".txt"), text);
        grid.clear();
        count_pairs(text, short_decimals, grid);
        bench::NewFile out(trim_right(output));
        if (converter_ready) {
            write_converter_ready(grid, out);
        } else {
            write_labelled(grid, output, out);
        }
    }
    return 0;
}
