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
    explicit ListWriter(Unit& unit) : out_(unit) {}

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
            char digits[24];
            const std::int64_t value = item.integer;
            const std::size_t n = integer_digits(value < 0 ? -value : value, digits);
            make_room(n);  // only the digits count, not the blank and the sign
            char* text = out_.extend(n + (value < 0 ? 2 : 1));
            *text++ = ' ';
            if (value < 0) *text++ = '-';
            for (std::size_t i = 0; i < n; ++i) text[i] = digits[i];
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
