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
    // turn. A large grid's rows are mostly one value over and over (0): inside such a run a
    // line is made once, item by item, and then copied for as long as the run lasts, so that a
    // grid of 25 million counts is written at about the pace of its bytes.
    void put_joined(std::span<const std::int32_t> values, std::string_view separator);
    void end() { out_.finish(); }

private:
    // Before an item of this length, a line that is not empty and would reach 80 ends first.
    bool ends_line_before(std::size_t item_length) const {
        return !out_.empty() && out_.size() + item_length >= line_limit;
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
