// The state of one list-directed WRITE: items joined into lines under the 80-column rule.
#pragma once

#include <cstddef>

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
    void end() { out_.finish(); }

private:
    // Before an item of this length, a line that is not empty and would reach 80 ends first.
    void make_room(std::size_t item_length);

    static constexpr std::size_t line_limit = 80;

    RecordOutput out_;
};

// List-directed output: every line begins with a blank and no item is split across lines.
inline void ListWriter::make_room(std::size_t item_length) {
    if (!out_.empty() && out_.size() + item_length >= line_limit) out_.emit();
}

inline void ListWriter::put(const OutItem& item) {
    switch (item.kind) {
        case OutItem::Kind::chars:
            make_room(item.chars.size());
            if (out_.empty()) *out_.extend(1) = ' ';
            out_.append(item.chars);
            return;
        case OutItem::Kind::integer: {
            const bool negative = item.integer < 0;
            const std::uint32_t m = negative ? 0u - static_cast<std::uint32_t>(item.integer)
                                             : static_cast<std::uint32_t>(item.integer);
            const std::size_t n = decimal_digits(m);
            make_room(n);  // only the digits count, not the blank and the sign
            char* text = out_.extend(n + (negative ? 2 : 1));
            *text = ' ';
            if (negative) text[1] = '-';
            digits_before(text + n + (negative ? 2 : 1), m);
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
