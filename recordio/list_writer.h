// The state of one list-directed WRITE: items joined into lines under the 80-column rule.
#pragma once

#include <cstddef>

#include "items.h"
#include "record_output.h"

namespace recordio {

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

}  // namespace recordio
