// Fuzz target: a list-directed row of integers joined by a separator, held against its items one by one.
//
// The row is written twice, to two in-memory files: as one joined item, which copies whole lines
// inside a run of one value, and as its items handed over one at a time, which the 80-column
// rule places item by item. The two files must be the same bytes. An input is its separator's
// and lead item's choice (first byte: the row may follow a text item that leaves the line part
// full) and then pairs of bytes: a value's choice and how many times it comes (the second byte,
// or above 63 up to 4 times 64 times more, so that runs span many lines).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "input_file.h"
#include "recordio/recordio.h"

namespace {

constexpr std::size_t most_values = 200000;

// The bytes that the statements write to unit 16, connected to an in-memory file.
template <class Statements>
std::string written(Statements statements) {
    const int fd = ::memfd_create("fuzz-output", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    recordio::connect(16, ::dup(fd), "fuzz-output.txt");
    statements();
    recordio::close(16);
    std::string bytes;
    char block[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, block, sizeof block, at);
        if (n < 0) std::abort();
        if (n == 0) break;
        bytes.append(block, static_cast<std::size_t>(n));
        at += n;
    }
    ::close(fd);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::string long_separators[] = {std::string(39, '-'), std::string(79, '-'), std::string(100, '-')};
    static const std::string_view separators[] = {",",  "\t", " ", "", "ab", "abc", ", ", "x", long_separators[0],
                                                  long_separators[1], long_separators[2], "\t\t\t\t\t"};
    static const std::string long_leads[] = {std::string(40, 'y'), std::string(77, 'y')};
    static const std::string_view leads[] = {"", "x", long_leads[0], long_leads[1]};  // "": no lead item
    const std::string_view separator = separators[data[0] % 12];
    const std::string_view lead = leads[data[0] / 12 % 4];
    static const std::int32_t values[] = {0,  1,   9,     10,       99,         100,       12345, 999999,
                                          -1, -10, -9999, 123456789, 2147483647, std::numeric_limits<std::int32_t>::min()};
    std::vector<std::int32_t> row;
    for (std::size_t i = 1; i + 1 < size && row.size() < most_values; i += 2) {
        const std::uint8_t count = data[i + 1];
        // Counts below 64 are themselves; above, 64 to 4 * 64 times as many, for long runs.
        const std::size_t times = count < 64 ? count : (count - 63u) * (1u + data[i] % 4u) * 64u;
        const std::int32_t value = data[i] < 14 * 16 ? values[data[i] % 14] : static_cast<std::int32_t>(data[i]) * 1111;
        row.insert(row.end(), times < most_values - row.size() ? times : most_values - row.size(), value);
    }
    const auto joined = recordio::joined(std::span<const std::int32_t>(row), separator);
    const auto items = recordio::each(static_cast<int>(row.size()), [&](int k, auto emit) {
        if (k > 0) emit(separator);
        emit(row[static_cast<std::size_t>(k)]);
    });
    const std::string at_once = written([&] {
        if (lead.empty()) recordio::write(16, recordio::list_io, joined);
        else recordio::write(16, recordio::list_io, lead, joined);
    });
    const std::string one_by_one = written([&] {
        if (lead.empty()) recordio::write(16, recordio::list_io, items);
        else recordio::write(16, recordio::list_io, lead, items);
    });
    if (at_once != one_by_one) fuzzmodel::disagree("the joined row is not its items one by one", 1);
    return 0;
}
