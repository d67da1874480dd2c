// A list-directed row of integers and separators: each run of one value a piece of a text made once.
#include "list_writer.h"

#include <algorithm>
#include <cstring>

namespace recordio {

namespace {

// The end of the run of values[first]: the first value after it that differs, or the end.
std::size_t run_end_from(std::span<const std::int32_t> values, std::size_t first) {
    const std::int32_t value = values[first];
    std::size_t end = first + 1;
    // Sixteen values at a time, four vectors of four compared at once: a bit for each value
    // that is the run's, and the first that is not is the run's end, found with no test for
    // each value (runs are short among mixed counts, and a loop over each value would mostly
    // guess wrong where it stops).
    using Lanes = std::int32_t __attribute__((vector_size(16)));
    constexpr std::size_t block = 16;
    const Lanes same = {value, value, value, value};
    const Lanes bit_of[4] = {{1 << 0, 1 << 1, 1 << 2, 1 << 3},
                             {1 << 4, 1 << 5, 1 << 6, 1 << 7},
                             {1 << 8, 1 << 9, 1 << 10, 1 << 11},
                             {1 << 12, 1 << 13, 1 << 14, 1 << 15}};
    while (end + block <= values.size()) {
        Lanes lanes[4];
        std::memcpy(lanes, values.data() + end, sizeof lanes);
        const Lanes bits = ((lanes[0] == same) & bit_of[0]) | ((lanes[1] == same) & bit_of[1]) |
                           ((lanes[2] == same) & bit_of[2]) | ((lanes[3] == same) & bit_of[3]);
        std::uint64_t halves[2];
        std::memcpy(halves, &bits, sizeof halves);
        const std::uint64_t both = halves[0] | halves[1];
        const auto run_values = static_cast<std::uint32_t>(both | both >> 32);  // bit i: value end + i
        if (run_values != 0xffffu) return end + static_cast<std::size_t>(__builtin_ctz(~run_values));
        end += block;
    }
    while (end < values.size() && values[end] == value) ++end;
    return end;
}

}  // namespace

// The items of a run of one value, as a line holds them: the value's item and the separator
// after it, pair after pair. The items of the run that go on one line are one piece of it, from
// the start of a pair when the first of them is the value, from its separator when not.
struct ListWriter::RunText {
    // Enough pairs for any line: every item of a piece but its first begins at column 79 at
    // most, at most t + 79 characters into the text (t: the value's columns), so in one of the
    // first 79 / period + 2 pairs.
    static std::size_t pairs_for_a_line(std::size_t period) { return line_limit / period + 2; }
    // A piece of at most this many characters is copied as a block of this size (a line's are,
    // but for a long separator): the text has that many characters after any piece's start.
    static constexpr std::size_t copy_block = 96;

    void make(std::int32_t run_value, std::string_view separator) {
        std::uint32_t magnitude = 0;
        const std::size_t digits = digits_of(run_value, magnitude);
        const bool negative = run_value < 0;
        value = run_value;
        made = true;
        items[0] = {digits + (negative ? 2 : 1), digits};
        items[1] = {separator.size(), separator.size()};
        period = items[0].columns + items[1].columns;
        const std::size_t pairs = pairs_for_a_line(period);
        text.resize(std::max(pairs * period, items[0].columns + copy_block));
        char* pair = text.data();
        integer_text(pair, magnitude, digits, negative);
        std::memcpy(pair + items[0].columns, separator.data(), separator.size());
        for (std::size_t made_pairs = 1; made_pairs < pairs;) {
            const std::size_t more = std::min(made_pairs, pairs - made_pairs);
            std::memcpy(pair + made_pairs * period, pair, more * period);
            made_pairs += more;
        }
    }
    // The text of `count` items of the run beginning with one of kind `first` (0: the value).
    std::string_view piece(std::size_t first, std::size_t count) const {
        const std::size_t length = count / 2 * period + (count % 2 == 1 ? items[first].columns : 0);
        return {text.data() + (first == 1 ? items[0].columns : 0), length};
    }

    bool made = false;
    std::int32_t value = 0;
    ItemShape items[2] = {};  // [0] the value's item, [1] the separator
    std::size_t period = 0;   // the columns of a pair
    std::string text;
};

// Items 2i (kind a) begin at size + i * period and items 2i + 1 (kind b) at size + a.columns +
// i * period; each goes when the line's size before it is at most last_size_before(its length),
// the rule put() keeps, and the first that does not go ends the line.
inline std::size_t ListWriter::items_on_line(std::size_t size, ItemShape a, ItemShape b, std::size_t most) {
    if (most == 0) return 0;
    const auto period = static_cast<std::ptrdiff_t>(a.columns + b.columns);
    const std::ptrdiff_t room_a = last_size_before(a.length) - static_cast<std::ptrdiff_t>(size);
    const std::ptrdiff_t room_b = last_size_before(b.length) - static_cast<std::ptrdiff_t>(size + a.columns);
    // Mostly all of them go (a run that ends within the line): the last a and the last b do.
    const auto last_a = static_cast<std::ptrdiff_t>((most - 1) / 2);
    const std::size_t bs_wanted = most / 2;
    if (last_a * period <= room_a &&
        (bs_wanted == 0 || static_cast<std::ptrdiff_t>(bs_wanted - 1) * period <= room_b)) {
        return most;
    }
    const std::size_t as = room_a < 0 ? 0 : static_cast<std::size_t>(room_a / period) + 1;
    const std::size_t bs = room_b < 0 ? 0 : static_cast<std::size_t>(room_b / period) + 1;
    return std::min({2 * as, 2 * bs + 1, most});
}

// Items are numbered k = 0, 1, ... 2n - 2: value k / 2 when k is even, the separator when odd;
// the separator after a value is of the value's run. Each turn puts on the line the items from k
// of the run of value k / 2 that go there, a piece of the run's text. When item k began a line
// and the line ends inside the run before an item of the same kind, the lines after it begin
// the same way with the same items, and end the same way while the run lasts: they are copies.
void ListWriter::put_joined(std::span<const std::int32_t> values, std::string_view separator) {
    if (values.empty()) return;
    const std::size_t items = 2 * values.size() - 1;
    const OutItem separator_item{OutItem::Kind::chars, 0, 0, separator};
    RunText run;  // of the latest run of more than one value
    std::size_t run_end = 0;  // values[k / 2, run_end) are all values[k / 2]
    for (std::size_t k = 0; k < items;) {
        const std::size_t value = k / 2;
        if (value >= run_end) run_end = run_end_from(values, value);
        if (!run.made || run.value != values[value]) {
            if (run_end - value == 1) {
                // A value on its own among others: its item and the separator after it as
                // put() places them, with no text to make first.
                if (k % 2 == 0) put(OutItem{OutItem::Kind::integer, 0, values[value]});
                if (k + 1 < items) put(separator_item);
                k = 2 * value + 2;
                continue;
            }
            run.make(values[value], separator);
        }
        const std::size_t kind = k % 2;
        const ItemShape first = run.items[kind];
        const ItemShape second = run.items[1 - kind];
        const std::size_t left = std::min(2 * run_end, items) - k;  // items of the run from k
        const bool begins_line = out_.empty();
        std::size_t placed = 0;
        if (begins_line) {
            // The first item of a line goes whatever its length; a separator has a blank before it.
            if (kind == 1) *out_.extend(1) = ' ';
            placed = 1 + items_on_line(out_.size() + first.columns, second, first, left - 1);
        } else {
            placed = items_on_line(out_.size(), first, second, left);
        }
        const std::string_view piece = run.piece(kind, placed);
        if (piece.size() <= RunText::copy_block) {
            std::memcpy(out_.extend_in_block(piece.size(), RunText::copy_block), piece.data(), RunText::copy_block);
        } else {
            out_.append(piece);
        }
        if (placed == left) {
            k += placed;  // the run's items are all on the line; the next run's may follow
        } else if (begins_line && placed % 2 == 0) {
            // Item k + placed, of the run, ends the line and is of the kind of item k.
            const std::size_t lines = (left - 1) / placed;
            out_.emit_times(lines);
            k += lines * placed;
        } else {
            out_.emit();
            k += placed;
        }
    }
}

}  // namespace recordio
