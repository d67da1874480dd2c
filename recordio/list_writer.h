// The state of one list-directed WRITE: items joined into lines under the 80-column rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "edit_output.h"
#include "items.h"
#include "record_output.h"

namespace recordio {

// Defined here, inline: a row of a grid file is thousands of items, one call each.
class ListWriter {
public:
    explicit ListWriter(Unit& unit, ListDirected = list_io) : out_(unit) {}

    // A character item: all its characters, one blank in front only when it begins a line.
    // An integer item: a blank, a minus sign if negative, the digits. A real item: a blank, a
    // blank or a minus sign, the "%.9G" magnitude with its point.
    void put(const OutItem& item);
    // The values, a character item between each two: the same lines as putting each item in
    // turn. A large grid's rows are mostly one value over and over (0) with a few others among
    // them: each run of one value goes into the line as a piece of a text made once, the value's
    // item and the separator over and over, as many of its items as the line holds counted
    // from the line's size; a line inside a run is made once and copied for as long as the run
    // lasts. So a grid of 25 million counts is written at about the pace of its bytes.
    void put_joined(std::span<const std::int32_t> values, std::string_view separator);
    void end() { out_.finish(); }

private:
    // The 80-column rule, the one statement of it: before an item of this length, a line that
    // is not empty and would reach 80 ends first. So this is the largest size a line that is not
    // empty may have and still take the item (negative: none).
    static constexpr std::ptrdiff_t last_size_before(std::size_t item_length) {
        return static_cast<std::ptrdiff_t>(line_limit) - 1 - static_cast<std::ptrdiff_t>(item_length);
    }
    bool ends_line_before(std::size_t item_length) const {
        return !out_.empty() && static_cast<std::ptrdiff_t>(out_.size()) > last_size_before(item_length);
    }
    void make_room(std::size_t item_length) {
        if (ends_line_before(item_length)) out_.emit();
    }
    // The length an integer item has for the 80-column rule: only its digits count, not the
    // blank and the sign.
    static std::size_t digits_of(std::int32_t value, std::uint32_t& magnitude) {
        magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
        return decimal_digits(magnitude);
    }
    // An integer item's text: a blank, a minus sign if negative, the digits. Returns its end.
    static char* integer_text(char* at, std::uint32_t magnitude, std::size_t digits, bool negative) {
        *at = ' ';
        if (negative) at[1] = '-';
        char* end = at + digits + (negative ? 2 : 1);
        digits_before(end, magnitude);
        return end;
    }
    // One of two kinds of item that alternate: its columns on the line and its length for the rule.
    struct ItemShape {
        std::size_t columns;
        std::size_t length;
    };
    // How many items that alternate a, b, a, b ... go on a line of `size` columns, not empty,
    // before one of them ends it; at most `most`.
    static std::size_t items_on_line(std::size_t size, ItemShape a, ItemShape b, std::size_t most);
    struct RunText;

    static constexpr std::size_t line_limit = 80;

    RecordOutput out_;
};

// List-directed output: every line begins with a blank and no item is split across lines.
inline void ListWriter::put(const OutItem& item) {
    switch (item.kind) {
        case OutItem::Kind::chars:
            make_room(item.chars.size());
            if (out_.empty()) *out_.extend(1) = ' ';
            out_.append(item.chars);
            return;
        case OutItem::Kind::integer: {
            const bool negative = item.integer < 0;
            std::uint32_t m = 0;
            const std::size_t n = digits_of(item.integer, m);
            make_room(n);
            integer_text(out_.extend(n + (negative ? 2 : 1)), m, n, negative);
            return;
        }
        case OutItem::Kind::real: {
            char text[list_real_capacity];
            const std::size_t n = list_real_text(item.real, text);
            make_room(n);
            out_.append(std::string_view(text, n));
            return;
        }
    }
}

}  // namespace recordio
