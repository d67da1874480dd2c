// converter_floor: the least a program must do to write cubestacker4's point files, as a yardstick.
//
// Usage: converter_floor LIST ANS BANS ZMAX
//
// The same job as cubestacker4 with the same answers, without the dialogue and the record I/O
// runtime: the sample list is read once, each grid file whole, its counts converted with
// std::from_chars, and the point records are written with std::to_chars, one file per
// sample (BANS 1) or one for all (BANS 2). The profile and the cell order are the
// converter's own. It reads only what the benchmark writes: ages with a decimal point, grid
// files of exactly 14 counts a record; the benchmark checks its point files.
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cell_order.h"
#include "floor_edits.h"
#include "floor_files.h"
#include "build_profile.h"

namespace {

using bench::append_f;
using converter::profile;

float to_real(std::string_view text) {
    double v = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) bench::fail("not a number", text);
    return static_cast<float>(v);
}

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\n' || c == '\r' || c == '\t'; }

// The first ncell values of the grid file, grid row by grid row, in one pass: from_chars finds
// each value's end as it converts it.
void read_counts(std::string_view text, std::vector<float>& f) {
    const char* p = text.data();
    const char* const end = p + text.size();
    for (float& value : f) {
        while (p != end && is_separator(*p)) ++p;
        if (p == end) bench::fail("too few counts", "grid file");
        double v = 0;
        const auto result = std::from_chars(p, end, v);
        if (result.ec != std::errc{} || (result.ptr != end && !is_separator(*result.ptr))) {
            bench::fail("not a number", std::string_view(p, static_cast<std::size_t>(end - p)).substr(0, 20));
        }
        value = static_cast<float>(v);
        p = result.ptr;
    }
}

std::string_view suffix(int ans) { return ans == 1 ? "_XYZFsn.txt" : ans == 2 ? "_XYZFn.txt" : "_XYZF.txt"; }

void write_points(float age, float zmax, int ans, const std::vector<float>& f, bench::NewFile& out) {
    float nspec = 0.0f;
    for (const float count : f) nspec += count;
    const auto ncol = static_cast<std::size_t>(profile.ncol);
    const float ymax = profile.y.back();
    const float xmax = profile.x.back();
    for (std::int32_t n = 1; n <= profile.ncell(); ++n) {
        const auto i = static_cast<std::size_t>(converter::moa(n, profile.nrow) - 1);
        const auto j = static_cast<std::size_t>(converter::mob(n, profile.nrow) - 1);
        const float count = f[i * ncol + j];
        const float percent = count * 100.0f / nspec;
        if (ans == 1) {
            append_f(out, profile.y[j] / ymax, 6, 4);
            out.write(",");
            append_f(out, profile.x[i] / xmax, 6, 4);
            out.write(",");
            append_f(out, -(age / zmax), 7, 3);
        } else {
            append_f(out, profile.y[j], 6, 1);
            out.write(",");
            append_f(out, profile.x[i], 6, 1);
            out.write(",");
            append_f(out, -age, 7, 3);
        }
        out.write(",");
        append_f(out, ans == 3 ? count : percent, 6, 2);
        out.write("\n");
    }
}

std::string trim_right(std::string name) {
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) bench::fail("usage: converter_floor LIST ANS BANS ZMAX", "arguments");
    const int ans = std::string_view(argv[2]) == "1" ? 1 : std::string_view(argv[2]) == "2" ? 2 : 3;
    const bool combined = std::string_view(argv[3]) == "2";
    const float zmax = to_real(argv[4]);

    bench::WholeFile file;
    std::vector<float> f(static_cast<std::size_t>(profile.ncell()));
    // The file being written: the one combined file, or the latest sample's.
    std::unique_ptr<bench::NewFile> out;
    if (combined) out = std::make_unique<bench::NewFile>(trim_right(std::string("ALL") + std::string(suffix(ans))));
    // "(F6.3,1X,A24)": the age in columns 1-6, the name in 8-31.
    for (const std::string& record : bench::list_records(argv[1], 31)) {
        std::string age_field = record.substr(0, 6);
        std::erase(age_field, ' ');
        if (age_field.find('.') == std::string::npos) bench::fail("an age without a point", age_field);
        const float age = to_real(age_field);
        const std::string input = record.substr(7, 24);
        read_counts(file.read(trim_right(input)), f);
        if (!combined) {
            out.reset();  // the previous sample's file closed first, as the converter's OPEN does
            out = std::make_unique<bench::NewFile>(trim_right(input.substr(0, 16) + std::string(suffix(ans))));
        }
        write_points(age, zmax, ans, f, *out);
    }
    // The converter puts the file still open on disk before its closing line: the same job.
    if (out) out->sync();
    return 0;
}
