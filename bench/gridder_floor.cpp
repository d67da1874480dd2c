// gridder_floor: the least a program must do to write the gridder's grid files, as a yardstick.
//
// Usage: gridder_floor from_chars|short_decimals|scan XMAX YMAX DX DY LIST ANSWER
//
// The same job as xybinner with the same answers, without the dialogue and the record I/O
// runtime: each sample file is read once into a buffer that is not zero-filled, and in one pass
// over it every value is converted to the nearest double and then to single precision, the
// pairs are counted with the gridder's own cell search, and the grid file is written in the
// form ANSWER chooses with std::to_chars. The conversion: std::from_chars (which finds the
// value's end as it converts); or first an exact path for short decimals; or (scan) the starts
// of all values found by masks over 64 bytes at a time and each short value converted eight
// digits at once: a variant of the short-decimal floor, about as fast as it on the whole job
// (finding the values is not what the job waits for), so no yardstick of its own. It reads only what the benchmark writes: two
// values a line, separated by blanks, tabs or a comma, without null values, slashes or repeat
// counts; the benchmark checks its grid files against the gridder's.
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "class_count.h"
#include "floor_edits.h"
#include "floor_files.h"
#include "frequency_grid.h"
#include "short_decimal.h"
#include "structural_scan.h"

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

enum class Conversion { from_chars, short_decimals, scan };

// The value at p to the nearest double, then single precision, as list-directed input reads a
// real; *after is where it ends.
float to_real(const char* p, const char* end, Conversion conversion, const char** after) {
    double v = 0;
    const char* stop = nullptr;
    if (conversion == Conversion::scan) {
        float f = 0;
        if ((stop = bench::swar_decimal(p, f)) != nullptr) {
            *after = stop;
            return f;
        }
    }
    if (stop == nullptr && conversion != Conversion::from_chars) stop = bench::short_decimal(p, end, v);
    if (stop == nullptr) {
        const auto result = std::from_chars(p + (*p == '+' ? 1 : 0), end, v);
        if (result.ec != std::errc{}) bench::fail("not a number", std::string_view(p, static_cast<std::size_t>(end - p)).substr(0, 20));
        stop = result.ptr;
    }
    if (stop != end && !is_separator(*stop)) bench::fail("not a number", std::string_view(p, static_cast<std::size_t>(stop + 1 - p)));
    *after = stop;
    return static_cast<float>(v);
}

void count_pairs(std::string_view text, Conversion conversion, FrequencyGrid& grid) {
    const char* p = text.data();
    const char* const end = p + text.size();
    bool have_x = false;
    float x = 0;
    for (;;) {
        while (p != end && is_separator(*p)) ++p;
        if (p == end) break;
        const float value = to_real(p, end, conversion, &p);
        if (have_x) grid.count(x, value);
        x = value;
        have_x = !have_x;
    }
}

// Every value starts where a separator is followed by anything else: 64 bytes give 64 bits of
// separators, and their starts are the bits set in turn. The text is followed by padding.
void count_pairs_scanned(std::string_view text, FrequencyGrid& grid) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    bool have_x = false;
    float x = 0;
    std::uint64_t previous_separator = 1;  // the start of the text follows a separator
    const char* after = begin;              // the end of the last value converted
    for (const char* block = begin; block < end; block += 64) {
        const std::uint64_t ends = bench::separator_mask(block);
        std::uint64_t starts = ~ends & ((ends << 1) | previous_separator);
        previous_separator = ends >> 63;
        while (starts != 0) {
            const char* p = block + std::countr_zero(starts);
            starts &= starts - 1;
            if (p >= end) break;
            if (p < after) continue;  // inside a value that reached this block
            const float value = to_real(p, end, Conversion::scan, &after);
            if (have_x) grid.count(x, value);
            x = value;
            have_x = !have_x;
        }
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

float answer_real(const char* text) {
    const std::string_view s = text;
    const char* after = nullptr;
    return to_real(s.data(), s.data() + s.size(), Conversion::from_chars, &after);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        bench::fail("usage: gridder_floor from_chars|short_decimals|scan XMAX YMAX DX DY LIST ANSWER", "arguments");
    }
    const std::string_view mode = argv[1];
    if (mode != "from_chars" && mode != "short_decimals" && mode != "scan") bench::fail("unknown conversion", mode);
    const Conversion conversion = mode == "scan"             ? Conversion::scan
                                  : mode == "short_decimals" ? Conversion::short_decimals
                                                             : Conversion::from_chars;
    const float dx = answer_real(argv[4]);
    const float dy = answer_real(argv[5]);
    const auto nx = gridder::class_count(answer_real(argv[2]), dx);
    const auto ny = gridder::class_count(answer_real(argv[3]), dy);
    if (!nx || !ny || *nx < 1 || *ny < 1 || *nx > gridder::max_classes || *ny > gridder::max_classes) {
        bench::fail("no grid of 1 to 10000 classes", "answers");
    }
    const bool converter_ready = std::string_view(argv[7]) == "1";

    bench::WholeFile file;
    FrequencyGrid grid(dx, dy, *nx, *ny);
    // The stem: the record's first 16 columns, blank-filled.
    for (const std::string& record : bench::list_records(argv[6], 16)) {
        const std::string output = record + "_grd.txt";
        const std::string_view text = file.read(trim_right(record + ".txt"));
        grid.clear();
        if (conversion == Conversion::scan) {
            count_pairs_scanned(text, grid);
        } else {
            count_pairs(text, conversion, grid);
        }
        bench::NewFile out(trim_right(output));
        if (converter_ready) {
            write_converter_ready(grid, out);
        } else {
            write_labelled(grid, output, out);
        }
    }
    return 0;
}
