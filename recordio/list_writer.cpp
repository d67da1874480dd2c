// A list-directed row of integers and separators: lines inside a run of one value copied whole.
#include "list_writer.h"

#include <cstring>

namespace recordio {

namespace {

// A line as the items made it, from its first item to the one before the item that ended it.
struct LineCopy {
    bool made = false;
    std::int32_t value = 0;  // every value item in it, and in the item that ended it
    std::size_t items = 0;   // how many items it holds
    std::string text;
};

// The end of the run of values[first]: the first value after it that differs, or the end.
std::size_t run_end_from(std::span<const std::int32_t> values, std::size_t first) {
    const std::int32_t value = values[first];
    std::size_t end = first + 1;
    // Sixteen values at a time while they are all the same: four vectors of four compared at
    // once, one test for the block.
    using Lanes = std::int32_t __attribute__((vector_size(16)));
    constexpr std::size_t block = 16;
    const Lanes same = {value, value, value, value};
    while (end + block <= values.size()) {
        Lanes lanes[4];
        std::memcpy(lanes, values.data() + end, sizeof lanes);
        const Lanes differs = (lanes[0] ^ same) | (lanes[1] ^ same) | (lanes[2] ^ same) | (lanes[3] ^ same);
        std::uint64_t halves[2];
        std::memcpy(halves, &differs, sizeof halves);
        if ((halves[0] | halves[1]) != 0) break;
        end += block;
    }
    while (end < values.size() && values[end] == value) ++end;
    return end;
}

}  // namespace

// Items are numbered k = 0, 1, ... 2n - 2: value k / 2 when k is even, the separator when odd.
// A line is fixed by the item it begins with and the items up to the one that ends it (that item's
// length decides where it ends): inside a run of one value, a line that begins with the same kind
// of item as one made before in the run is that line again. So each line beginning at an item of
// the run is copied when a line of the same start was made from the same value and ended inside
// the run; any other line is made item by item, by put() and the 80-column rule alone.
void ListWriter::put_joined(std::span<const std::int32_t> values, std::string_view separator) {
    if (values.empty()) return;
    const OutItem separator_item{OutItem::Kind::chars, 0, 0, separator};
    const std::size_t items = 2 * values.size() - 1;
    LineCopy copies[2];  // by the kind of item the line begins with: [0] a value, [1] the separator
    std::size_t run_start = 0;
    std::size_t run_end = 0;  // values[run_start, run_end) are all values[run_start]
    std::size_t line_start = 0;
    bool making = false;  // a line that began in a run is being made item by item
    for (std::size_t k = 0; k < items;) {
        if (out_.empty()) {
            // The value of the first value item of the line (the item itself or the one after it).
            const std::size_t first = (k + 1) / 2;
            if (first >= run_end) {
                run_start = first;
                run_end = run_end_from(values, first);
            }
            const std::int32_t value = values[run_start];
            LineCopy& copy = copies[k % 2];
            if (copy.made && copy.value == value && k + copy.items < items && (k + copy.items) / 2 < run_end) {
                // A line whose items are even in number ends before an item of the kind it
                // began with: the lines after it are copies too, as long as the run lasts.
                std::size_t lines = 1;
                if (copy.items % 2 == 0) {
                    const std::size_t by_run = (2 * run_end - 1 - k) / copy.items;  // enders up to item 2 run_end - 1
                    const std::size_t by_row = (items - 1 - k) / copy.items;
                    lines = by_run < by_row ? by_run : by_row;
                }
                out_.emit_copies(copy.text, lines);
                k += lines * copy.items;
                continue;
            }
            making = true;
            line_start = k;
        }
        const bool is_separator = k % 2 == 1;
        const OutItem item = is_separator ? separator_item : OutItem{OutItem::Kind::integer, 0, values[k / 2]};
        std::uint32_t magnitude = 0;
        if (ends_line_before(is_separator ? separator.size() : digits_of(item.integer, magnitude))) {
            // Item k ends the line: the line is kept when it and item k are all of the run.
            if (making && k / 2 < run_end) {
                LineCopy& copy = copies[line_start % 2];
                copy.made = true;
                copy.value = values[run_start];
                copy.items = k - line_start;
                copy.text.assign(out_.text());
            }
            making = false;
            out_.emit();
            continue;  // item k begins the next line
        }
        put(item);
        ++k;
    }
}

}  // namespace recordio
