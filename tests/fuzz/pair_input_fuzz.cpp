// Fuzz target: lines of two reals read in bulk, held line by line against the list-directed READ.
//
// One file is connected twice: unit 15 is read by the bulk path and, at every line it leaves,
// by a READ of two reals; unit 16 by that READ alone, line by line, the lines read in bulk from
// inside the bulk path's callback. Every line read in bulk must be one the
// READ reads with the same two values, and every READ after the bulk path stops must give the
// same status, lines and values as on unit 16; where the bulk path finds the file's end before
// a value without a READ, the READ on unit 16 must meet the end there. The first byte of an
// input places the file in the unit's first block (input_file.h). After it, either the byte 'R' and a seed of random lines
// (values short and long, with exponents, signs, nulls, repeats and slashes, separators and
// line ends, mostly the common line of two values), or the file itself. Every line the masks
// of the common line take (the fast path of the bulk read) is held against the byte-by-byte
// scan as well, at every line start of the input.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "class_axis.h"
#include "input_file.h"
#include "recordio/recordio.h"
#include "rules/class_bound.h"

namespace {

using recordio::IoStatus;

constexpr std::uint32_t unchanged = 0x7fc0dead;  // a NaN: no text reads as one
constexpr long most_reads = 20000;

struct Random {
    std::uint64_t state;
    std::uint64_t next() {  // splitmix64
        std::uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    template <std::size_t N>
    const char* pick(const char* const (&texts)[N]) { return texts[below(N)]; }
};

// A decimal of 1 to 18 digits with or without a point, sign and exponent: around the limits of
// the short numbers (15 digits, two exponent digits, a scale of 22).
std::string random_number(Random& r) {
    static const char* const signs[] = {"", "", "", "-", "+"};
    static const char* const letters[] = {"E", "e", "D", "d"};
    static const char* const exponent_signs[] = {"", "+", "-"};
    std::string text = r.pick(signs);
    const std::size_t digits = 1 + r.below(r.below(4) == 0 ? 18 : 6);
    const std::size_t point = r.below(digits + 2);  // beyond the digits: no point
    for (std::size_t k = 0; k < digits; ++k) {
        if (k == point) text += '.';
        text += static_cast<char>('0' + r.below(10));
    }
    if (point == digits) text += '.';
    if (r.below(5) == 0) {
        text += r.pick(letters);
        text += r.pick(exponent_signs);
        const std::size_t exponent_digits = r.below(4);  // none: no number
        for (std::size_t k = 0; k < exponent_digits; ++k) text += static_cast<char>('0' + r.below(k == 0 ? 3 : 10));
    }
    return text;
}

std::string random_lines(Random& r) {
    static const char* const others[] = {"",  ",", "/", "3*", "2*1.5", "*", ".", "-", "1.2.3", "x",  "0x1p3",
                                         "\r", "nan", "9.126213550567627", "5748504902749e23", "1e-23", "1e22"};
    static const char* const blanks[] = {"", "", " ", "  ", "\t", " \t "};
    static const char* const separators[] = {" ", " ", ",", ", ", " ,", "\t", " , ", ",,", " \t, \t", "\n", "\r\n", "/"};
    static const char* const tails[] = {"", "", "", " ", ",", " , ", "\t", " 3", ",7", "/", " x", "\r", "\r\r"};
    static const char* const line_ends[] = {"\n", "\n", "\n", "\r\n", "\r\n", "\r", "\n\n", "\r\n\r\n"};
    std::string lines;
    const std::size_t count = 1 + r.below(3000);
    for (std::size_t k = 0; k < count; ++k) {
        lines += r.pick(blanks);
        lines += r.below(20) == 0 ? r.pick(others) : random_number(r);
        lines += r.below(8) == 0 ? r.pick(separators) : r.pick(blanks) + std::string(r.below(3) == 0 ? "," : "") + r.pick(blanks);
        lines += r.below(20) == 0 ? r.pick(others) : random_number(r);
        if (r.below(4) == 0) lines += r.pick(tails);
        if (k + 1 < count || r.below(2) == 0) lines += r.pick(line_ends);
    }
    return lines;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

void same(const IoStatus& bulk, const IoStatus& read, float x, float y, float rx, float ry, long n) {
    char what[200];
    if (bulk.kind != read.kind || bulk.message != read.message || bulk.first_line != read.first_line ||
        bulk.last_line != read.last_line || bulk.discarded_values != read.discarded_values) {
        std::snprintf(what, sizeof what, "status %d \"%s\" lines %lld-%lld, alone %d \"%s\" lines %lld-%lld",
                      static_cast<int>(bulk.kind), bulk.message.c_str(), static_cast<long long>(bulk.first_line),
                      static_cast<long long>(bulk.last_line), static_cast<int>(read.kind), read.message.c_str(),
                      static_cast<long long>(read.first_line), static_cast<long long>(read.last_line));
        fuzzmodel::disagree(what, n);
    }
    if (bits(x) != bits(rx) || bits(y) != bits(ry)) {
        std::snprintf(what, sizeof what, "values 0x%08x 0x%08x, alone 0x%08x 0x%08x", static_cast<unsigned>(bits(x)),
                      static_cast<unsigned>(bits(y)), static_cast<unsigned>(bits(rx)), static_cast<unsigned>(bits(ry)));
        fuzzmodel::disagree(what, n);
    }
}

// Where the masks take a line, the scan must take it alike: the same end and the same values.
void masks_agree_with_scan(const std::string& content) {
    const std::string bytes = content + std::string(recordio::detail::masked_reach, ' ');
    const char* const end = bytes.data() + bytes.size();
    for (std::size_t at = 0; at < content.size(); at = content.find('\n', at) + 1) {
        float mx = 0, my = 0, sx = 0, sy = 0;
        const char* masked = recordio::detail::masked_pair(bytes.data() + at, end, mx, my);
        if (masked != nullptr) {
            const char* scanned = recordio::detail::scanned_pair(bytes.data() + at, end, sx, sy);
            if (masked != scanned || bits(mx) != bits(sx) || bits(my) != bits(sy)) {
                fuzzmodel::disagree("the masks read a line unlike the scan", static_cast<long>(at));
            }
        }
        if (content.find('\n', at) == std::string::npos) break;
    }
}

// Grids of the widths researchers type and of the ends of the quotient's range.
const gridder::ClassAxis axes[] = {{1.0f, 14}, {2.0f, 27}, {0.1f, 10000}, {0.0518518519f, 27}, {1e-7f, 10000}, {1e6f, 3}};
const float axis_widths[] = {1.0f, 2.0f, 0.1f, 0.0518518519f, 1e-7f, 1e6f};
const std::int32_t axis_classes[] = {14, 27, 10000, 27, 10000, 3};

float typed_float(float value) { return value; }
float typed_float(recordio::TypedDecimal value) {
    for (std::size_t k = 0; k < std::size(axes); ++k) {
        if (axes[k].class_of(value) != rules::class_of(value.to_float(), axis_widths[k], axis_classes[k])) {
            fuzzmodel::disagree("a value as typed in another class than its float", static_cast<long>(value.digits));
        }
    }
    return value.to_float();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!content.empty() && content[0] == 'R') {
        Random r{0};
        for (std::size_t k = 1; k < content.size(); ++k) r.state = r.state * 131 + static_cast<unsigned char>(content[k]);
        content = random_lines(r);
    }
    masks_agree_with_scan(content);
    const std::string bytes = fuzzmodel::file_bytes(data[0], content);
    const fuzzmodel::InputFile bulk_file(15, bytes);
    const fuzzmodel::InputFile read_file(16, bytes);

    const fuzzmodel::InputFile within_file(17, bytes);
    const fuzzmodel::InputFile typed_file(18, bytes);

    float x = std::bit_cast<float>(unchanged), y = x, rx = x, ry = x;
    long n = 0;
    bool finished = false;  // the READs reached the end within most_reads
    // What each pass sees, in order: the bits of each pair and the status of each READ.
    std::vector<std::uint64_t> seen;
    auto note = [](std::vector<std::uint64_t>& to, float a, float b) {
        to.push_back(std::uint64_t{std::bit_cast<std::uint32_t>(a)} << 32 | std::bit_cast<std::uint32_t>(b));
    };
    auto note_status = [](std::vector<std::uint64_t>& to, const IoStatus& status) {
        to.push_back(static_cast<std::uint64_t>(status.kind) << 62 ^ std::hash<std::string>{}(status.message));
        to.push_back(static_cast<std::uint64_t>(status.first_line));
        to.push_back(static_cast<std::uint64_t>(status.last_line));
    };
    // Each line read in bulk is held against the READ from inside the callback, which runs
    // between two READs and may run any statement.
    auto each = [&] {
        note(seen, x, y);
        ++n;
        IoStatus read = recordio::read_status(16, recordio::list_io, rx, ry);
        if (read.first_line != read.last_line) fuzzmodel::disagree("the READ took two lines", n);
        read.first_line = read.last_line = 0;  // the bulk path gives no status of its own
        same(IoStatus{}, read, x, y, rx, ry, n);
    };
    while (n < most_reads) {
        recordio::detail::read_plain_pairs(15, x, y, each);
        ++n;
        // The end of the file found before a value, where the READ would meet it: the READ on
        // unit 16 meets it there too, and the READs after the end fail alike on both units.
        if (recordio::detail::list_input_ends(15)) {
            const IoStatus read = recordio::read_status(16, recordio::list_io, rx, ry);
            if (read.kind != IoStatus::Kind::end_of_file) fuzzmodel::disagree("the end before a value, not the READ's", n);
            ++n;
            const IoStatus bulk_after = recordio::read_status(15, recordio::list_io, x, y);
            const IoStatus read_after = recordio::read_status(16, recordio::list_io, rx, ry);
            same(bulk_after, read_after, x, y, rx, ry, n);
            note(seen, x, y);
            note_status(seen, bulk_after);
            finished = true;
            break;
        }
        const IoStatus bulk = recordio::read_status(15, recordio::list_io, x, y);
        const IoStatus read = recordio::read_status(16, recordio::list_io, rx, ry);
        same(bulk, read, x, y, rx, ry, n);
        note(seen, x, y);
        note_status(seen, bulk);
        if (bulk.kind == IoStatus::Kind::end_of_file) {
            finished = true;
            break;
        }
    }
    // The bulk paths for a callback that runs no statement, which pass a run's lines in one
    // step, until the end: the same pairs, and every READ after a run gives the same status and
    // lines. bulk(unit, x, y, seen) reads a run of lines into seen.
    auto until_end = [&](int unit, auto bulk) {
        std::vector<std::uint64_t> seen_here;
        float a = std::bit_cast<float>(unchanged), b = a;
        for (long reads = 0; reads < most_reads; ++reads) {
            bulk(unit, a, b, seen_here);
            const bool ends = recordio::detail::list_input_ends(unit);
            const IoStatus status = recordio::read_status(unit, recordio::list_io, a, b);
            note(seen_here, a, b);
            note_status(seen_here, status);
            if (ends || status.kind == IoStatus::Kind::end_of_file) break;
        }
        return seen_here;
    };
    if (finished) {
        const auto within = until_end(17, [&](int unit, float& a, float& b, std::vector<std::uint64_t>& to) {
            auto each_within = [&] { note(to, a, b); };
            recordio::detail::read_plain_pairs_within(unit, a, b, each_within);
        });
        if (within != seen) fuzzmodel::disagree("the bulk path without statements", static_cast<long>(within.size()));
        // Each line's values handed over, as typed on the commonest lines: the pairs are their
        // floats, and a value as typed falls in the class of its float on every grid.
        const auto typed = until_end(18, [&](int unit, float& a, float& b, std::vector<std::uint64_t>& to) {
            auto each_typed = [&](auto p, auto q) { note(to, typed_float(p), typed_float(q)); };
            recordio::detail::read_typed_pairs_within(unit, a, b, each_typed);
        });
        if (typed != seen) fuzzmodel::disagree("the bulk path with values as typed", static_cast<long>(typed.size()));
    }
    return 0;
}
